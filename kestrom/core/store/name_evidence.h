// The evidence for proper nouns kept beside the store: what the occurrences of each type were
// seen as, the rule that decides a type is a name, and the set of the names a run found.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrom {

// What occurrences of a type were seen as, OR-ed together over the whole run.
enum TNameEvidence : std::uint8_t {
  kSeenLower = 1,           // starting with anything but a capital letter
  kSeenCapitalMid = 2,      // capitalised, not at the start of a sentence
  kSeenCapitalInitial = 4,  // capitalised at the start of a sentence
};

// A type in no list is a proper noun when every occurrence was capitalised and at least one
// stood inside a sentence.
inline bool ispropernoun(std::uint8_t evidence) {
  return (evidence & kSeenLower) == 0 && (evidence & kSeenCapitalMid) != 0;
}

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

}  // namespace kestrom
