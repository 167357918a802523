// The one rule that cuts words out of a line by character classes, for both programs: a word starts
// at a word-start character and runs over word characters, cut to a maximum length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/charclasses.h"

namespace common {

// What becomes of a run of word characters longer than the maximum.
enum class TLongRun {
  kSplit,     // the word ends at the maximum and the scan goes on from there (the profiler)
  kTruncate,  // the word keeps the first characters and the rest of the run is passed over
};

// How a cutter sees each byte: whether it starts a word, whether it continues one, and what it
// is stored as. The lenses below are the ones the programs use; cutword inlines their calls, so
// each costs a lookup or two a byte.

// Classes of the bytes as they stand, stored unchanged; starts at class 2.
struct TClassLens {
  const TCharClasses& classes;
  bool starts(unsigned char c) const { return classes[c] == 2; }
  bool continues(unsigned char c) const { return classes[c] != 0; }
  char store(unsigned char c) const { return static_cast<char>(c); }
};

// Classes of the bytes as they stand; a to z stored in upper case, any other byte unchanged.
struct TAsciiUpperLens {
  const TCharClasses& classes;
  bool starts(unsigned char c) const { return classes[c] == 2; }
  bool continues(unsigned char c) const { return classes[c] != 0; }
  char store(unsigned char c) const {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
  }
};

// Every byte seen through map (an upper-casing table, say), both for its class and for what is
// stored; any non-zero class starts a word, as the base word files read their entries.
struct TMappedEntryLens {
  const TCharClasses& classes;
  const std::uint8_t* map;
  bool starts(unsigned char c) const { return classes[map[c]] >= 2; }
  bool continues(unsigned char c) const { return classes[map[c]] != 0; }
  char store(unsigned char c) const { return static_cast<char>(map[c]); }
};

// TClassLens over bytes seen through map, flattened into tables once so that a long text pays
// one lookup per byte.
class TMappedTableLens {
 public:
  TMappedTableLens(const TCharClasses& classes, const std::uint8_t* map) {
    for (int c = 0; c < 256; ++c) {
      const std::uint8_t cls = classes.cls[map[c]];
      starts_[c] = cls == 2;
      continues_[c] = cls != 0;
      store_[c] = static_cast<char>(map[c]);
    }
  }
  bool starts(unsigned char c) const { return starts_[c]; }
  bool continues(unsigned char c) const { return continues_[c]; }
  char store(unsigned char c) const { return store_[c]; }

 private:
  bool starts_[256];
  bool continues_[256];
  char store_[256];
};

// Cuts the next word of text[0, length) from pos on into word (room for kMax characters) and
// returns its length, or 0 when no word is left. pos is left after the word; with kTruncate,
// after the whole run.
template <std::size_t kMax, TLongRun kLong, class Lens>
inline std::size_t cutword(const Lens& lens, const char* text, std::size_t length, std::size_t& pos,
                           char* word) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  while (pos < length && !lens.starts(bytes[pos])) ++pos;
  if (pos >= length) return 0;
  // One bound for both the line end and the maximum keeps the copy loop to one test a byte.
  const std::size_t start = pos;
  const std::size_t stop = length - start > kMax ? start + kMax : length;
  do {
    word[pos - start] = lens.store(bytes[pos]);
    ++pos;
  } while (pos < stop && lens.continues(bytes[pos]));
  const std::size_t len = pos - start;
  if constexpr (kLong == TLongRun::kTruncate) {
    while (pos < length && lens.continues(bytes[pos])) ++pos;
  }
  return len;
}

}  // namespace common
