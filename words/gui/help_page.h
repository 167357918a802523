// The help page words carries, shown for the topic "TApplication_HelpJump".
#pragma once

#include <QString>

namespace words {

// What the program is for, in one line: the window's title and the help's heading.
inline constexpr char kWindowTitle[] = "Talvik: word frequency lists of text files";

QString helppage();

}  // namespace words
