// The type tree: one node per distinct word form of the texts, with its token counts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/zeroed_array.h"
#include "kestrom/core/store/name_evidence.h"
#include "kestrom/core/store/tree_context.h"

namespace kestrom {

// A token of word found its node's count at kMaxNodeCount already. It is thrown before anything
// of that token is counted; what() is the line that stops the run.
struct TCountLimitError : std::runtime_error {
  explicit TCountLimitError(const TShortText& word);
  TShortText word;
};

// Inserts word (1 to 30 characters, upper case) under root, or counts one more occurrence of
// it in the filefreq slot run.slot. grew tells whether the tree under root grew in height.
// Throws TCountLimitError when the word's count is full.
void addtowrdlist(const TTypeRun& run, std::int32_t& root, const TShortText& word, bool& grew);

// Adds the words of the texts to the type tree under trees.typeroots as addtowrdlist does, word
// by word in the order given, with the depth set to 0 before each word and trees.typegrew as
// grew. Words wait
// in a batch until it is full or flushed: their searches run side by side, so that their memory
// accesses overlap, and the paths of frequent words are cached until a rotation may have moved
// them. A word whose count is full ends the flush with TCountLimitError; the words before it in
// the batch are counted, it and those after it are not.
class TTypeAdder {
 public:
  TTypeAdder(const TTypeRun& run, TTrees& trees, TEvidenceTable& evidence);
  ~TTypeAdder();
  TTypeAdder(const TTypeAdder&) = delete;
  TTypeAdder& operator=(const TTypeAdder&) = delete;

  void add(const TShortText& word) { add(word, placeof(word), 0); }
  // add, for a word whose placeof is known: a reader thread works it out beside the cutting. The
  // occurrence's name evidence is noted for the word's node in evidence.
  void add(const TShortText& word, std::uint32_t place, std::uint8_t evidence) {
    const auto i = static_cast<std::size_t>(count_++);
    words_[i] = word;
    places_[i] = place;
    evidence_[i] = evidence;
    if (count_ == kMaxWordBatch) flush();
  }
  // The word's set of places in the cache of paths.
  static std::uint32_t placeof(const TShortText& word);
  // Puts every waiting word into the tree.
  void flush();

  static constexpr int kMaxWordBatch = 256;
  static constexpr std::uint32_t kCacheSets = 131072;  // a power of 2, 2 places each

 private:
  struct TCachedPath;
  struct TCacheSet;
  struct TSearch;
  // False when a rotation since stamp may have moved the node of a word of this wordrange.
  bool unmoved(std::uint32_t range, std::uint32_t stamp) const;
  // Notes that a rotation moved nodes of the wordranges low to high.
  void rotated(std::uint32_t low, std::uint32_t high);
  // Caches the path of search s, which found word, and notes the occurrence's evidence.
  void remember(const TSearch& s, const TShortText& word, std::uint8_t evidence);

  TTypeRun run_;
  TTrees& trees_;
  TEvidenceTable& evidencetable_;
  std::array<TShortText, kMaxWordBatch> words_;
  std::array<std::uint32_t, kMaxWordBatch> places_;
  std::array<std::uint8_t, kMaxWordBatch> evidence_;
  int count_ = 0;
  common::TZeroedArray<TCacheSet> cache_;
  // By wordrange: the rotation count when a rotation last moved nodes of that range.
  common::TZeroedArray<std::uint32_t> moved_;
  std::uint32_t rotations_ = 0;
  std::vector<TSearch> searches_;
};

}  // namespace kestrom
