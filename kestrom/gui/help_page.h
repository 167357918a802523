// The help page kestrom carries, shown for the topic "TApplication_HelpJump".
#pragma once

#include <QString>

namespace kestrom {

// What the program is for, in one line: the window's title and the help's heading.
inline constexpr char kWindowTitle[] = "Kestrom: profile texts against graded base word lists";

QString helppage();

}  // namespace kestrom
