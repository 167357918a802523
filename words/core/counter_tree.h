// The counting program's word tree (height-balanced, one node per distinct word with its count)
// and its count tree (words in frequency order), with the walks that produce the two lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/word_order.h"

namespace words {

constexpr int kMaxWordLength = 40;

// A counted word: at most 40 single-byte characters with their length.
struct TCounterWord {
  std::uint8_t length = 0;
  char text[kMaxWordLength];

  std::string_view view() const { return {text, length}; }
  // Keeps the first 40 characters of word.
  void assign(std::string_view word);
};

// Byte order of unsigned character codes; a prefix sorts first (common/word_order.h).
using common::compareword;

// A node of the word tree. It ends with its word, and a node made by the word tree holds only the
// bytes of its word's length: the rest of word.text lies beyond it, so a node is only handled by
// pointer and its word only read through word.length and word.view().
struct TCounterNode {
  TCounterNode* left;
  TCounterNode* right;
  std::int32_t count;
  std::int8_t balance;  // height of right subtree minus height of left subtree
  TCounterWord word;
};

// The word tree's nodes, each as long as its word, packed into large blocks in the order they were
// made; release() frees them all at once. A node is also known by a 32-bit reference, which the
// word index holds.
class TWordNodeArena {
 public:
  // A node with room for length bytes of word; its reference is lastref() until the next make.
  TCounterNode* make(std::size_t length);
  std::uint32_t lastref() const { return lastref_; }
  TCounterNode* node(std::uint32_t ref) const {
    --ref;
    return reinterpret_cast<TCounterNode*>(blocks_[ref >> kRefBlockShift].get() +
                                           (std::size_t{ref} & kRefOffsetMask) * kAlign);
  }
  // visit(node, ref) for every node, in the order they were made.
  template <class Visit>
  void each(Visit&& visit) const {
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      const std::size_t fill = b + 1 == blocks_.size() ? used_ : fills_[b];
      for (std::size_t at = 0; at < fill;) {
        auto* node = reinterpret_cast<TCounterNode*>(blocks_[b].get() + at);
        visit(*node, static_cast<std::uint32_t>((b << kRefBlockShift) | (at / kAlign)) + 1);
        at += bytes(node->word.length);
      }
    }
  }
  void release();

 private:
  static constexpr std::size_t kAlign = alignof(TCounterNode);
  static constexpr int kRefBlockShift = 17;
  static constexpr std::uint32_t kRefOffsetMask = (1u << kRefBlockShift) - 1;
  static constexpr std::size_t kBlockBytes = kAlign << kRefBlockShift;  // 1 MiB
  static constexpr std::size_t bytes(std::size_t length) {
    return (offsetof(TCounterNode, word.text) + length + kAlign - 1) / kAlign * kAlign;
  }
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::size_t> fills_;  // bytes taken in each block but the last
  std::size_t used_ = kBlockBytes;  // bytes taken in the last block
  std::uint32_t lastref_ = 0;
};

// Finds the node of a word without a walk of the tree: open addressing over the words' hashes,
// each slot with the full hash, so that a probe reads a node only when the hashes agree.
struct TWordIndex {
  struct TSlot {
    std::uint32_t hash;
    std::uint32_t ref;  // TWordNodeArena reference; 0 for an empty slot
  };
  std::vector<TSlot> places;  // a power of two of them, or none before the first word
  std::size_t used = 0;
};

// A node of the count tree. A node that stands in the tree heads the chain of the words that
// have its count (next links, tail in last); chain members never enter the tree.
struct TRankNode {
  TCounterWord word;
  std::int32_t count;
  TRankNode* last;
  TRankNode* left;
  TRankNode* next;
  TRankNode* right;
};

// Hands out nodes of one run from large blocks; release() frees them all at once.
template <class TNode>
class TNodeArena {
 public:
  TNode* make() {
    if (used_ == kBlockNodes || blocks_.empty()) {
      blocks_.push_back(std::make_unique_for_overwrite<TNode[]>(kBlockNodes));
      used_ = 0;
    }
    return &blocks_.back()[used_++];
  }
  void release() {
    blocks_.clear();
    used_ = 0;
  }

 private:
  static constexpr std::size_t kBlockNodes = 4096;
  std::vector<std::unique_ptr<TNode[]>> blocks_;
  std::size_t used_ = 0;
};

// The two trees of one run and their bookkeeping.
struct TCounterTrees {
  TCounterNode* wordroot = nullptr;
  TRankNode* countroot = nullptr;
  std::int32_t uniquewords = 0;  // nodes made in the word tree
  bool grew = false;
  TWordNodeArena wordnodes;
  // Every node of the word tree when it is as long as uniquewords; settlewords empties it, and the
  // next word added rebuilds it.
  TWordIndex index;
  bool unsettled = false;  // addwords made nodes that the tree does not hold yet
  // The frequency order of buildcounttree: the word tree's nodes, largest count first, equal
  // counts in word order. It takes one pointer a word where the count tree takes a node.
  std::vector<const TCounterNode*> ranked;
  bool rankedready = false;
  TNodeArena<TRankNode> ranknodes;

  // Starts a run: empty trees (the previous run's nodes are released), no words, grew false.
  void reset();
};

// Inserts word (upper-cased by the caller, any length, cut here to its first 40 characters) into
// the word tree under link, which is trees.wordroot, or adds 1 to its count. On return grew tells
// whether the subtree under link grew in height. A new node adds 1 to trees.uniquewords. A word
// the tree has is found through trees.index, without a walk.
void addword(TCounterTrees& trees, TCounterNode*& link, std::string_view word, bool& grew);

// Tokens of a text waiting to be counted together by addwords.
struct TWordBatch {
  static constexpr std::size_t kSize = 32;
  std::size_t size = 0;
  std::uint8_t length[kSize] = {};
  char text[kSize][kMaxWordLength] = {};

  bool full() const { return size == kSize; }
  // Keeps the first 40 characters of word; the batch must not be full.
  void add(std::string_view word);
};

// Counts every word of batch as addword into trees.wordroot does, and empties batch; a new word
// gets its node, but enters the tree only at settlewords. It first reads the index slots, then the
// nodes, of all the words, so that their memory reads overlap.
void addwords(TCounterTrees& trees, TWordBatch& batch);

// Puts the nodes that addwords made into the word tree, which it rebuilds balanced from all nodes
// in word order: a sort, in place of a walk of the tree for every new word. The walks of the tree
// need it after addwords; addword and the frequency order call it themselves.
void settlewords(TCounterTrees& trees);

// Inserts one counted word under link into the count tree: a count met for the first time
// makes a tree node, a further word with that count joins the end of its node's chain.
void addbycount(TCounterTrees& trees, TRankNode*& link, const TCounterWord& word,
                std::int32_t count);

// Puts the words of the word tree in frequency order (trees.ranked): largest count first, equal
// counts in word order, as addbycount fed in word order gives them.
void buildcounttree(TCounterTrees& trees);

// Receives the list lines of a walk, one word at a time.
class TListSink {
 public:
  virtual ~TListSink() = default;
  virtual void line(const TCounterWord& word, std::int32_t count) = 0;
};

// Every word of the word tree in ascending word order.
void writealphalist(const TCounterTrees& trees, TListSink& sink);
// Every word of the count tree, largest count first; equal counts in the order they were added.
// Without a count tree, the order of buildcounttree.
void writefreqlist(const TCounterTrees& trees, TListSink& sink);

// Builds the frequency order unless it stands already, so that a reader of it gets it whether or
// not the run wrote the frequency list.
void rankwords(TCounterTrees& trees);

// A word of the frequency order with its count.
struct TRankedWord {
  TCounterWord word;
  std::int32_t count;
};
// The first n words of writefreqlist's order (all when fewer); the walk stops after the n-th.
std::vector<TRankedWord> topwords(const TCounterTrees& trees, std::size_t n);

}  // namespace words
