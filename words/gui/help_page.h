// The help page words carries, shown for the topic "TApplication_HelpJump".
#pragma once

#include <QString>

namespace words {

QString helppage();

}  // namespace words
