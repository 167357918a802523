// Whole numbers right-aligned in a column, as both programs' results files lay them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace common {

// Appends the decimal digits of value (with "-" when negative) to out, after as many blanks as
// bring them to width; a wider number is appended whole.
inline void appendrightaligned(std::string& out, std::int64_t value, std::size_t width) {
  const std::string digits = std::to_string(value);
  if (digits.size() < width) out.append(width - digits.size(), ' ');
  out += digits;
}

// The text appendrightaligned appends.
inline std::string rightaligned(std::int64_t value, std::size_t width) {
  std::string text;
  appendrightaligned(text, value, width);
  return text;
}

}  // namespace common
