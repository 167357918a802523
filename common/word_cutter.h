// The one rule that cuts words out of a line by character classes, for both programs: a word starts
// at a word-start character and runs over word characters, cut to a maximum length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/charclasses.h"
#include "common/codepage.h"

namespace common {

// What becomes of a run of word characters longer than the maximum.
enum class TLongRun {
  kSplit,  // the word ends at the maximum and the scan goes on from there
  // The word keeps the first characters and the rest of the run is passed over: the reading of
  // both programs, so that a run of any length is one word.
  kTruncate,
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

// Classes of the bytes as they stand; every letter of Windows-1252 stored in upper case
// (kUpper1252), so that "caf\xE9" and "CAF\xC9" are one word.
struct TUpperLens {
  const TCharClasses& classes;
  bool starts(unsigned char c) const { return classes[c] == 2; }
  bool continues(unsigned char c) const { return classes[c] != 0; }
  char store(unsigned char c) const { return static_cast<char>(kUpper1252.map[c]); }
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

// Cuts the words of one line handed over in parts, as cutword<kMax, kTruncate> cuts them from
// the whole line: a run of word characters may begin in one part and end in a later one, and no
// more than kMax characters of it are held, so a line of any length is cut in the memory of one
// part. The parts are given with give(), each read to its end with next() before the next one.
template <std::size_t kMax, class Lens>
class TPartCutter {
 public:
  static constexpr std::size_t kEarlier = static_cast<std::size_t>(-1);
  // A word found: its first len characters as stored, and where it lies in the current part.
  struct TWord {
    std::size_t len = 0;
    std::string_view raw;   // its len bytes as the text writes them
    std::size_t start = 0;  // where it starts, or kEarlier when in an earlier part of the line
    std::size_t end = 0;    // where its run of word characters ends
  };

  // lens must outlive the cutter.
  explicit TPartCutter(const Lens& lens) : lens_(lens) {}

  // The next part of the line, or the first of a new line once the last part of the previous one
  // is used up; last when the line ends with it. Its bytes must stay as they are while next()
  // reads them.
  void give(std::string_view part, bool last) {
    part_ = part;
    last_ = last;
    pos_ = 0;
    heldstart_ = 0;
  }

  // Cuts the next word whose run ends in the current part into word (room for kMax characters)
  // and fills found; false when the part holds no more. A run that reaches the end of a part
  // that is not the last is held, and given by the part where it ends.
  bool next(char* word, TWord& found) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(part_.data());
    const std::size_t length = part_.size();
    std::size_t pos = pos_;
    if (held_) {
      while (pos < length && heldlen_ < kMax && lens_.continues(bytes[pos])) {
        stored_[heldlen_] = lens_.store(bytes[pos]);
        raw_[heldlen_++] = static_cast<char>(bytes[pos++]);
      }
      if (heldlen_ == kMax)
        while (pos < length && lens_.continues(bytes[pos])) ++pos;
      pos_ = pos;
      if (pos == length && !last_) return false;
      held_ = false;
      std::memcpy(word, stored_, heldlen_);
      found.len = heldlen_;
      found.raw = std::string_view(raw_, heldlen_);
      found.start = kEarlier;
      found.end = pos;
      return true;
    }
    while (pos < length && !lens_.starts(bytes[pos])) ++pos;
    if (pos >= length) {
      pos_ = length;
      return false;
    }
    const std::size_t start = pos;
    const std::size_t len =
        cutword<kMax, TLongRun::kTruncate>(lens_, part_.data(), length, pos, word);
    pos_ = pos;
    if (pos == length && !last_) {
      held_ = true;
      heldlen_ = len;
      heldstart_ = start;
      std::memcpy(stored_, word, len);
      std::memcpy(raw_, part_.data() + start, len);
      return false;
    }
    found.len = len;
    found.raw = part_.substr(start, len);
    found.start = start;
    found.end = pos;
    return true;
  }

  // Once next() has said false: where the bytes of the current part that belong to no word end,
  // which is the start of a run held for the next part, or else the end of the part.
  std::size_t used() const { return held_ ? heldstart_ : part_.size(); }

 private:
  const Lens& lens_;
  std::string_view part_;
  bool last_ = true;
  std::size_t pos_ = 0;
  bool held_ = false;          // a run goes on into the next part
  std::size_t heldlen_ = 0;    // characters of it kept
  std::size_t heldstart_ = 0;  // where it starts in the current part (0 when in an earlier one)
  char stored_[kMax];
  char raw_[kMax];
};

}  // namespace common
