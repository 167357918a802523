// Windows-1252 upper-casing.
#include "common/codepage.h"

namespace common {

// Upper-cases Windows-1252 text byte by byte through one table, so length stays unchanged.
void uppercase1252(std::string& text) {
  for (char& c : text) c = upcase1252(c);
}

std::string uppercased1252(std::string text) {
  uppercase1252(text);
  return text;
}

}  // namespace common
