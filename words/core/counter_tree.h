// The counting program's word tree (height-balanced, one node per distinct word with its count)
// and its count tree (words in frequency order), with the walks that produce the two lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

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

// Byte order of unsigned character codes; a prefix sorts first. <0, 0 or >0.
int compareword(std::string_view a, std::string_view b);

// The first 8 bytes of a word as a big-endian number, zero-filled: when the keys of two words
// differ, they order the two words as compareword does.
std::uint64_t wordkey(std::string_view word);

struct TCounterNode {
  std::uint64_t key;  // wordkey(word), so most steps of a descent compare one number
  TCounterNode* left;
  TCounterNode* right;
  std::int32_t count;
  std::int32_t balance;  // height of right subtree minus height of left subtree
  TCounterWord word;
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
  TNodeArena<TCounterNode> wordnodes;
  TNodeArena<TRankNode> ranknodes;

  // Starts a run: empty trees (the previous run's nodes are released), no words, grew false.
  void reset();
};

// Inserts word (upper-cased by the caller, any length, cut here to its first 40 characters) into
// the word tree under link, or adds 1 to its count. On return grew tells whether the subtree
// under link grew in height. A new node adds 1 to trees.uniquewords.
void addword(TCounterTrees& trees, TCounterNode*& link, std::string_view word, bool& grew);

// Inserts one counted word under link into the count tree: a count met for the first time
// makes a tree node, a further word with that count joins the end of its node's chain.
void addbycount(TCounterTrees& trees, TRankNode*& link, const TCounterWord& word,
                std::int32_t count);

// Adds every word of the word tree, in word order, to the count tree through addbycount.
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
void writefreqlist(const TCounterTrees& trees, TListSink& sink);

// Builds the count tree unless it stands already, so that a reader of the frequency order gets
// it whether or not the run wrote the frequency list.
void rankwords(TCounterTrees& trees);

// A word of the frequency order with its count.
struct TRankedWord {
  TCounterWord word;
  std::int32_t count;
};
// The first n words of writefreqlist's order (all when fewer); the walk stops after the n-th.
std::vector<TRankedWord> topwords(const TCounterTrees& trees, std::size_t n);

}  // namespace words
