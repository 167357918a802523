// Conversions between the programs' texts and Qt strings, shared by both windows. Texts inside
// are Windows-1252; file paths are bytes as the system gives them (usually UTF-8).
#pragma once

#include <QString>
#include <string>

namespace common {

// A text of the inner form (memo and progress lines, messages, status): every Windows-1252 byte
// is decoded, 128-159 included.
QString toqt(const std::string& inner);
// The inverse of toqt, for a text typed into the window; a character Windows-1252 lacks
// becomes '?'.
std::string fromqt(const QString& text);
// A file path for display, decoded as the system names files.
QString pathtoqt(const std::string& path);
// A file name chosen in a dialog or typed, as the core uses it.
std::string fromqtpath(const QString& path);

}  // namespace common
