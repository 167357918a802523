// The table of character classes that says what a word is, and its loader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/encoding.h"

namespace common {

// Class of every character code: 0 separator, 2 word start, any other value word-internal.
// Indexed directly by code; code 0 is always a separator.
struct TCharClasses {
  std::uint8_t cls[256] = {};
  std::uint8_t operator[](unsigned char c) const { return cls[c]; }
  std::uint8_t operator[](char c) const { return cls[static_cast<unsigned char>(c)]; }
  // True when some character starts a word (class 2); a table without one finds no word.
  bool anywordstart() const {
    for (std::uint8_t c : cls)
      if (c == 2) return true;
    return false;
  }
};

// The message of a run that stops because the class file at path lets no character start a word.
std::string nowordstartmessage(const std::string& path);

enum class TDefaultClasses {
  kProfiler,  // letters of Windows-1252 upper case and accented letters start words
  kCounter,   // as kProfiler, and also a to z
};

// The table used when no class file exists.
TCharClasses defaultcharclasses(TDefaultClasses which);

// Applies one line of a class file to table; returns false when the line is a comment or is
// passed over because it does not follow the format. code, when given, receives the character
// the line set.
bool applyclassline(std::string_view line, TCharClasses& table, unsigned char* code = nullptr);

// Parses an integer as the class file and the number edits write it: optional leading blanks,
// then either an optional sign and decimal digits or a hexadecimal number introduced by "$",
// "x", "X", "0x" or "0X"; nothing may follow, and the value must fit a signed 32-bit integer.
bool parseinteger(std::string_view text, std::int32_t& value);

// Fills table from the class file at path, or with the default table when it does not exist.
// Returns true when the file was read. The typographic apostrophe (146) takes the class the file
// gives the apostrophe unless the file names 146 itself, so that a table written for "don't"
// also serves "don’t". report, when given, receives what decoding the file met.
bool loadcharclasses(TCharClasses& table, const std::string& path, TDefaultClasses which,
                     TDecodeReport* report = nullptr);

}  // namespace common
