// Single-byte upper-casing of Windows-1252 text.
#pragma once

#include <cstdint>
#include <string>

namespace common {

// Maps a to z, 224-246 and 248-254 to the letters 32 lower, 154 to 138, 156 to 140, 158 to 142
// and 255 to 159; every other code is unchanged.
struct TUpperTable {
  std::uint8_t map[256];
  constexpr TUpperTable() : map() {
    for (int c = 0; c < 256; ++c) map[c] = static_cast<std::uint8_t>(c);
    for (int c = 'a'; c <= 'z'; ++c) map[c] = static_cast<std::uint8_t>(c - 32);
    for (int c = 224; c <= 254; ++c)
      if (c != 247) map[c] = static_cast<std::uint8_t>(c - 32);
    map[154] = 138;
    map[156] = 140;
    map[158] = 142;
    map[255] = 159;
  }
};

inline constexpr TUpperTable kUpper1252{};

inline char upcase1252(char c) {
  return static_cast<char>(kUpper1252.map[static_cast<std::uint8_t>(c)]);
}

// Upper-cases text in place.
void uppercase1252(std::string& text);
std::string uppercased1252(std::string text);

}  // namespace common
