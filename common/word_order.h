// The order both programs keep their words in, and the 8-byte key that decides most comparisons
// of it without reading the words.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace common {

// Word order: bytes compared as unsigned values, the shorter word first when one is a prefix of
// the other. Negative, zero or positive like memcmp.
inline int compareword(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The first 8 bytes of word as a big-endian number, zero-padded. Of two words whose keys differ,
// the one with the smaller key sorts first; equal keys leave the order to the whole words.
inline std::uint64_t wordkey(std::string_view word) {
  unsigned char bytes[8] = {};
  if (!word.empty()) std::memcpy(bytes, word.data(), word.size() < 8 ? word.size() : 8);
  std::uint64_t key;
  std::memcpy(&key, bytes, 8);
  return __builtin_bswap64(key);
}

}  // namespace common
