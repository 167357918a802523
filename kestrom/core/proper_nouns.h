// Proper nouns found in the texts: the evidence each occurrence of a word gives, kept per type
// beside the store as the texts are scanned, the rule that decides a type is a name, and the set
// of the names a run found.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/codepage.h"

namespace kestrom {

struct TRunContext;

// What occurrences of a type were seen as, OR-ed together over the whole run.
enum TNameEvidence : std::uint8_t {
  kSeenLower = 1,           // starting with anything but a capital letter
  kSeenCapitalMid = 2,      // capitalised, not at the start of a sentence
  kSeenCapitalInitial = 4,  // capitalised at the start of a sentence
};

// Letters of Windows-1252 by case: a lower-case letter is one the upper-casing changes, a capital
// one that some lower-case letter becomes.
struct TLetterCases {
  std::array<bool, 256> lower{};
  std::array<bool, 256> upper{};
  constexpr TLetterCases() {
    for (int c = 0; c < 256; ++c) {
      const int up = common::kUpper1252.map[c];
      if (up != c) {
        lower[static_cast<std::size_t>(c)] = true;
        upper[static_cast<std::size_t>(up)] = true;
      }
    }
  }
};
inline constexpr TLetterCases kLetterCases{};

// The evidence of one occurrence: raw is the word as the text writes it (before upper-casing),
// sentencestart whether it is the first word of a sentence. A word in capitals throughout (two
// letters or more) and the pronoun I with its contractions give none.
std::uint8_t capitalisedevidence(std::string_view raw, bool sentencestart);
inline std::uint8_t occurrenceevidence(std::string_view raw, bool sentencestart) {
  // Most words start in lower case: they are told at once.
  if (!raw.empty() && kLetterCases.lower[static_cast<unsigned char>(raw[0])] && raw[0] != 'i')
    return kSeenLower;
  return capitalisedevidence(raw, sentencestart);
}

// A type in no list is a proper noun when every occurrence was capitalised and at least one
// stood inside a sentence.
inline bool ispropernoun(std::uint8_t evidence) {
  return (evidence & kSeenLower) == 0 && (evidence & kSeenCapitalMid) != 0;
}

// Where sentences start in a text fed to it piece by piece: at its first word, after ".", "!",
// "?" or ":" (closing quotes and brackets may stand between), and after an empty line.
class TSentenceStarts {
 public:
  // The text between two words (or before the first word of a line, or after its last).
  void gap(std::string_view between) {
    for (const char c : between) start_ = start_ || ends(c);
  }
  void emptyline() { start_ = true; }
  // Whether the word that follows starts a sentence; after it, the next one does not.
  bool word() {
    const bool start = start_;
    start_ = false;
    return start;
  }

 private:
  static bool ends(char c) { return c == '.' || c == '!' || c == '?' || c == ':'; }
  bool start_ = true;
};

// The evidence of every type, by node number, in one array grown as nodes reach it.
class TEvidenceTable {
 public:
  void note(std::int32_t node, std::uint8_t evidence) {
    const auto at = static_cast<std::size_t>(node);
    if (at >= bytes_.size()) {
      if (node < 0) return;
      bytes_.resize(std::max(at + 1, bytes_.size() + bytes_.size() / 2 + 4096));
    }
    bytes_[at] |= evidence;
  }
  std::uint8_t at(std::int32_t node) const {
    const auto at = static_cast<std::size_t>(node);
    return node >= 0 && at < bytes_.size() ? bytes_[at] : 0;
  }
  void clear() { std::vector<std::uint8_t>().swap(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The proper nouns of a run, by a 64-bit hash of the word: the store's order changes when it is
// sorted, and the words themselves would cost a store of their own.
class TNameSet {
 public:
  void clear();
  // Adds word; initial tells whether it was also seen at the start of a sentence.
  void add(std::string_view word, bool initial);
  bool contains(std::string_view word) const { return find(word) != nullptr; }
  // Whether word, a name of the set, was also seen at the start of a sentence.
  bool initial(std::string_view word) const {
    const std::uint64_t* slot = find(word);
    return slot && (*slot & 1) != 0;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  static std::uint64_t hashof(std::string_view word);
  const std::uint64_t* find(std::string_view word) const;
  void grow();
  // Open addressing: a slot holds a word's hash with bit 0 as its initial flag, bit 1 always set,
  // so that 0 marks an empty slot.
  std::vector<std::uint64_t> slots_;
  std::size_t size_ = 0;
};

// After the lists are read: finds the proper nouns among the types in no list (stop words left
// out) by the evidence the scan kept, puts them in rc.names and frees the evidence.
void findpropernouns(TRunContext& rc);

}  // namespace kestrom
