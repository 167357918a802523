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

struct TListRun;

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

// Whether a word whose first character as written is c starts in lower case, and so gives the
// evidence kSeenLower: the pronoun i and its contractions give none.
inline bool startslower(char c) {
  return kLetterCases.lower[static_cast<unsigned char>(c)] && c != 'i';
}

// The evidence of one occurrence: raw is the word as the text writes it (before upper-casing),
// sentencestart whether it is the first word of a sentence. A word in capitals throughout (two
// letters or more) and the pronoun I with its contractions give none.
std::uint8_t capitalisedevidence(std::string_view raw, bool sentencestart);
inline std::uint8_t occurrenceevidence(std::string_view raw, bool sentencestart) {
  if (!raw.empty() && startslower(raw[0])) return kSeenLower;
  return capitalisedevidence(raw, sentencestart);
}

// A type in no list is a proper noun when every occurrence was capitalised and at least one
// stood inside a sentence.
inline bool ispropernoun(std::uint8_t evidence) {
  return (evidence & kSeenLower) == 0 && (evidence & kSeenCapitalMid) != 0;
}

// Where sentences start in a text read line by line: at its first word, after ".", "!", "?" or
// ":" (closing quotes and brackets may stand between), and after an empty line.
class TSentenceStarts {
 public:
  // Whether a word starts a sentence: between is the text of its line since the word before it,
  // or since the line's start for the first word of a line.
  bool startsafter(std::string_view between, bool firstinline) const {
    return (firstinline && carried_) || endssentence(between);
  }
  // The end of a line: rest is its text after its last word (the whole line when it has none).
  void endline(std::string_view rest, bool nowords) {
    carried_ = (nowords && carried_) || endssentence(rest);
  }
  void emptyline() { carried_ = true; }

  static bool endssentence(std::string_view text) {
    for (const char c : text)
      if (c == '.' || c == '!' || c == '?' || c == ':') return true;
    return false;
  }

 private:
  bool carried_ = true;  // the next line's first word starts a sentence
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
  // Asks for node's entry ahead of a note.
  void prefetch(std::int32_t node) const {
    if (node >= 0 && static_cast<std::size_t>(node) < bytes_.size())
      __builtin_prefetch(&bytes_[static_cast<std::size_t>(node)], 1);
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

// After the lists are read: finds the proper nouns among the types in no list of run's store
// (stop words left out) by the evidence the scan kept, puts them in names and frees the evidence.
void findpropernouns(const TListRun& run, TEvidenceTable& evidence, TNameSet& names);

}  // namespace kestrom
