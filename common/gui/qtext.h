// Conversions between the programs' single-byte texts and Qt strings, shared by both windows.
#pragma once

#include <QString>
#include <string>

namespace common {

// Text for display: file names are UTF-8 on this system, words of the texts Windows-1252; a
// text that is not valid UTF-8 is shown as Latin-1.
QString toqt(const std::string& text);
// A file name chosen in a dialog, as the core uses it.
std::string fromqtpath(const QString& path);

}  // namespace common
