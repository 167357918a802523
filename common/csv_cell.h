// A cell of a CSV file as both programs write it.
#pragma once

#include <string>
#include <string_view>

namespace common {

// text as one CSV cell: started with ' when a spreadsheet would take it for a formula (= + - @,
// or a TAB or CR before one), so that a file named "=1+2.txt" is shown and never computed; then
// quoted as RFC 4180 says when it holds a comma, a quote or a line break.
inline std::string csvcell(std::string_view text) {
  std::string cell;
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
    cell += '\'';
  cell += text;
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace common
