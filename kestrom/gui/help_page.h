// The help page kestrom carries, shown for the topic "TApplication_HelpJump".
#pragma once

#include <QString>

namespace kestrom {

QString helppage();

}  // namespace kestrom
