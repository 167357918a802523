// Word tree insertion with AVL rebalancing behind a hash index of its words, the frequency order,
// the count tree, and their walks. The walks use explicit stacks: the count tree is not balanced
// and may be as deep as the number of counts.
#include "words/core/counter_tree.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <functional>
#include <new>

namespace words {

void TCounterWord::assign(std::string_view word) {
  length = static_cast<std::uint8_t>(std::min<std::size_t>(word.size(), kMaxWordLength));
  std::memcpy(text, word.data(), length);
}

TCounterNode* TWordNodeArena::make(std::size_t length) {
  const std::size_t size = bytes(length);
  if (used_ + size > kBlockBytes) {
    // A block ends with the room of a whole word, so that a read of a full TCounterWord out of
    // its last node stays inside it. References run out at 32 GiB of nodes: no memory left.
    if (blocks_.size() >> (32 - kRefBlockShift) != 0) throw std::bad_alloc();
    if (!blocks_.empty()) fills_.push_back(used_);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes + sizeof(TCounterWord)));
    used_ = 0;
  }
  const std::size_t offset = used_;
  used_ += size;
  lastref_ =
      static_cast<std::uint32_t>(((blocks_.size() - 1) << kRefBlockShift) | (offset / kAlign)) + 1;
  return reinterpret_cast<TCounterNode*>(blocks_.back().get() + offset);
}

void TWordNodeArena::release() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  fills_.clear();
  used_ = kBlockBytes;
  lastref_ = 0;
}

void TCounterTrees::reset() {
  wordroot = nullptr;
  countroot = nullptr;
  uniquewords = 0;
  grew = false;
  wordnodes.release();
  index = TWordIndex();
  unsettled = false;
  ranked = std::vector<const TCounterNode*>();
  rankedready = false;
  ranknodes.release();
}

namespace {

// The hash of a word of at most 40 bytes, 8 bytes a step, the last step zero-filled; the high half
// of the last product, whose every bit depends on every byte.
constexpr std::uint64_t kHashMul = 0x9E3779B97F4A7C15ull;

inline std::uint64_t hashstep(std::uint64_t h, std::uint64_t chunk) {
  h = (h ^ chunk) * kHashMul;
  return h ^ (h >> 29);
}

inline std::uint32_t hashword(std::string_view word) {
  std::uint64_t h = word.size() * kHashMul;
  std::size_t at = 0;
  for (; at + 8 <= word.size(); at += 8) {
    std::uint64_t chunk;
    std::memcpy(&chunk, word.data() + at, 8);
    h = hashstep(h, chunk);
  }
  if (at < word.size()) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, word.data() + at, word.size() - at);
    h = hashstep(h, chunk);
  }
  return static_cast<std::uint32_t>((h * kHashMul) >> 32);
}

// hashword of the first length bytes of a buffer of 40: the last step reads 8 bytes and clears
// those past the word, which avoids a copy of a part.
inline std::uint32_t hashbuffered(const char (&text)[kMaxWordLength], std::size_t length) {
  std::uint64_t h = length * kHashMul;
  std::size_t at = 0;
  std::uint64_t chunk;
  for (; at + 8 <= length; at += 8) {
    std::memcpy(&chunk, text + at, 8);
    h = hashstep(h, chunk);
  }
  if (at < length) {
    std::memcpy(&chunk, text + at, 8);
    const unsigned kept = static_cast<unsigned>(length - at) * 8;
    if constexpr (std::endian::native == std::endian::little)
      chunk &= (std::uint64_t{1} << kept) - 1;
    else
      chunk &= ~std::uint64_t{0} << (64 - kept);
    h = hashstep(h, chunk);
  }
  return static_cast<std::uint32_t>((h * kHashMul) >> 32);
}

// Puts a slot into a table with room for it, at the first free place from its hash on.
inline void place(std::vector<TWordIndex::TSlot>& places, TWordIndex::TSlot slot) {
  const std::size_t mask = places.size() - 1;
  std::size_t at = slot.hash & mask;
  while (places[at].ref != 0) at = (at + 1) & mask;
  places[at] = slot;
}

// Makes room for one more slot: the table doubles when it would be more than 3/4 full.
void makeroom(TWordIndex& index) {
  constexpr std::size_t kFirstSlots = 1024;
  if ((index.used + 1) * 4 <= index.places.size() * 3) return;
  std::vector<TWordIndex::TSlot> grown(index.places.empty() ? kFirstSlots : index.places.size() * 2,
                                       TWordIndex::TSlot{0, 0});
  for (const TWordIndex::TSlot& slot : index.places)
    if (slot.ref != 0) place(grown, slot);
  index.places = std::move(grown);
}

// The balanced insertion of a word known to be cut to 40 characters.
void insert(TCounterTrees& trees, TCounterNode*& link, std::string_view word, bool& grew) {
  TCounterNode* node = link;
  if (node == nullptr) {
    node = trees.wordnodes.make(word.size());
    node->word.length = static_cast<std::uint8_t>(word.size());
    std::memcpy(node->word.text, word.data(), word.size());
    node->count = 1;
    node->balance = 0;
    node->left = nullptr;
    node->right = nullptr;
    link = node;
    grew = true;
    ++trees.uniquewords;
    return;
  }
  const int order = compareword(node->word.view(), word);
  if (order > 0) {
    insert(trees, node->left, word, grew);
    if (!grew) return;
    if (node->balance == 1) {
      node->balance = 0;
      grew = false;
    } else if (node->balance == 0) {
      node->balance = -1;
    } else {
      TCounterNode* l = node->left;
      if (l->balance == -1) {
        node->left = l->right;
        l->right = node;
        node->balance = 0;
        link = l;
      } else {
        TCounterNode* g = l->right;
        l->right = g->left;
        g->left = l;
        node->left = g->right;
        g->right = node;
        node->balance = g->balance == -1 ? 1 : 0;
        l->balance = g->balance == 1 ? -1 : 0;
        link = g;
      }
      link->balance = 0;
      grew = false;
    }
  } else if (order < 0) {
    insert(trees, node->right, word, grew);
    if (!grew) return;
    if (node->balance == -1) {
      node->balance = 0;
      grew = false;
    } else if (node->balance == 0) {
      node->balance = 1;
    } else {
      TCounterNode* r = node->right;
      if (r->balance == 1) {
        node->right = r->left;
        r->left = node;
        node->balance = 0;
        link = r;
      } else {
        TCounterNode* g = r->left;
        r->left = g->right;
        g->right = r;
        node->right = g->left;
        g->left = node;
        node->balance = g->balance == 1 ? -1 : 0;
        r->balance = g->balance == -1 ? 1 : 0;
        link = g;
      }
      link->balance = 0;
      grew = false;
    }
  } else {
    ++node->count;
    grew = false;
  }
}

}  // namespace

namespace {

// Makes the index hold every node again after settlewords emptied it.
void fillindex(TCounterTrees& trees) {
  TWordIndex& index = trees.index;
  const auto words = static_cast<std::size_t>(trees.uniquewords);
  if (index.used == words) return;
  std::size_t size = 1024;
  while (size * 3 < (words + 1) * 4) size *= 2;
  index.places.assign(size, TWordIndex::TSlot{0, 0});
  trees.wordnodes.each([&index](const TCounterNode& node, std::uint32_t ref) {
    place(index.places, {hashword(node.word.view()), ref});
  });
  index.used = words;
}

// Counts a word cut to 40 characters, with its hash and the index filled. A new word is inserted
// under link when intree, else left for settlewords.
void addhashed(TCounterTrees& trees, TCounterNode*& link, std::string_view word, std::uint32_t hash,
               bool& grew, bool intree) {
  TWordIndex& index = trees.index;
  if (!index.places.empty()) {
    const std::size_t mask = index.places.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const TWordIndex::TSlot slot = index.places[at];
      if (slot.ref == 0) break;
      if (slot.hash != hash) continue;
      TCounterNode* node = trees.wordnodes.node(slot.ref);
      if (node->word.length == word.size() &&
          std::memcmp(node->word.text, word.data(), word.size()) == 0) {
        ++node->count;
        grew = false;
        return;
      }
    }
  }
  if (intree) {
    insert(trees, link, word, grew);
  } else {
    TCounterNode* node = trees.wordnodes.make(word.size());
    node->left = node->right = nullptr;
    node->count = 1;
    node->balance = 0;
    node->word.length = static_cast<std::uint8_t>(word.size());
    std::memcpy(node->word.text, word.data(), word.size());
    ++trees.uniquewords;
    trees.unsettled = true;
  }
  makeroom(index);
  place(index.places, {hash, trees.wordnodes.lastref()});
  ++index.used;
}

using common::wordkey;

struct TSortedNode {
  std::uint64_t key;
  TCounterNode* node;
};

// The balanced tree of n nodes in word order: each subtree's root is its middle node, so the
// heights of its two sides differ by at most one.
TCounterNode* buildtree(const TSortedNode* nodes, std::size_t n, int& height) {
  if (n == 0) {
    height = 0;
    return nullptr;
  }
  const std::size_t middle = n / 2;
  TCounterNode* node = nodes[middle].node;
  int left = 0, right = 0;
  node->left = buildtree(nodes, middle, left);
  node->right = buildtree(nodes + middle + 1, n - middle - 1, right);
  node->balance = static_cast<std::int8_t>(right - left);
  height = 1 + std::max(left, right);
  return node;
}

}  // namespace

void addword(TCounterTrees& trees, TCounterNode*& link, std::string_view word, bool& grew) {
  settlewords(trees);
  fillindex(trees);
  word = word.substr(0, kMaxWordLength);
  addhashed(trees, link, word, hashword(word), grew, true);
}

void TWordBatch::add(std::string_view word) {
  const std::size_t n = std::min<std::size_t>(word.size(), kMaxWordLength);
  length[size] = static_cast<std::uint8_t>(n);
  std::memcpy(text[size], word.data(), n);
  ++size;
}

void addwords(TCounterTrees& trees, TWordBatch& batch) {
  fillindex(trees);
  std::uint32_t hashes[TWordBatch::kSize];
  const std::vector<TWordIndex::TSlot>& places = trees.index.places;
  const std::size_t mask = places.size() - 1;
  for (std::size_t i = 0; i < batch.size; ++i) {
    hashes[i] = hashbuffered(batch.text[i], batch.length[i]);
    if (!places.empty()) __builtin_prefetch(&places[hashes[i] & mask]);
  }
  if (!places.empty()) {
    for (std::size_t i = 0; i < batch.size; ++i) {
      const TWordIndex::TSlot slot = places[hashes[i] & mask];
      if (slot.ref != 0 && slot.hash == hashes[i])
        __builtin_prefetch(trees.wordnodes.node(slot.ref), 1);
    }
  }
  for (std::size_t i = 0; i < batch.size; ++i)
    addhashed(trees, trees.wordroot, {batch.text[i], batch.length[i]}, hashes[i], trees.grew,
              false);
  batch.size = 0;
}

void settlewords(TCounterTrees& trees) {
  if (!trees.unsettled) return;
  // The index is rebuilt when a word comes next; meanwhile its memory serves the sort.
  trees.index = TWordIndex();
  std::vector<TSortedNode> sorted;
  sorted.reserve(static_cast<std::size_t>(trees.uniquewords));
  trees.wordnodes.each([&sorted](TCounterNode& node, std::uint32_t) {
    sorted.push_back({wordkey(node.word.view()), &node});
  });
  std::sort(sorted.begin(), sorted.end(), [](const TSortedNode& a, const TSortedNode& b) {
    if (a.key != b.key) return a.key < b.key;
    return compareword(a.node->word.view(), b.node->word.view()) < 0;
  });
  int height = 0;
  trees.wordroot = buildtree(sorted.data(), sorted.size(), height);
  trees.unsettled = false;
}

void addbycount(TCounterTrees& trees, TRankNode*& link, const TCounterWord& word,
                std::int32_t count) {
  auto make = [&] {
    TRankNode* node = trees.ranknodes.make();
    node->word.assign(word.view());
    node->count = count;
    node->last = node->left = node->next = node->right = nullptr;
    return node;
  };
  TRankNode** at = &link;
  while (*at != nullptr) {
    TRankNode* node = *at;
    if (node->count > count) {
      at = &node->left;
    } else if (node->count < count) {
      at = &node->right;
    } else {
      TRankNode* added = make();
      if (node->next == nullptr)
        node->next = added;
      else
        node->last->next = added;
      node->last = added;
      return;
    }
  }
  *at = make();
}

namespace {

// In-order walk of the word tree; its height stays small, but an explicit stack costs nothing.
template <class Visit>
void inorder(TCounterNode* root, Visit&& visit) {
  std::vector<TCounterNode*> stack;
  stack.reserve(64);
  TCounterNode* node = root;
  while (node != nullptr || !stack.empty()) {
    while (node != nullptr) {
      stack.push_back(node);
      node = node->left;
    }
    node = stack.back();
    stack.pop_back();
    visit(*node);
    node = node->right;
  }
}

}  // namespace

void buildcounttree(TCounterTrees& trees) {
  settlewords(trees);
  // A counting sort, stable over the word order of the walk: the distinct counts, largest first,
  // each with the place where its first word goes.
  std::vector<std::int32_t> counts;
  counts.reserve(static_cast<std::size_t>(trees.uniquewords));
  trees.wordnodes.each(
      [&counts](const TCounterNode& node, std::uint32_t) { counts.push_back(node.count); });
  std::sort(counts.begin(), counts.end(), std::greater<>());
  std::vector<std::int32_t> distinct;
  std::vector<std::size_t> start;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (i == 0 || counts[i] != counts[i - 1]) {
      distinct.push_back(counts[i]);
      start.push_back(i);
    }
  }
  counts = std::vector<std::int32_t>();
  trees.ranked.assign(static_cast<std::size_t>(trees.uniquewords), nullptr);
  inorder(trees.wordroot, [&](const TCounterNode& node) {
    const auto at =
        std::lower_bound(distinct.begin(), distinct.end(), node.count, std::greater<>());
    trees.ranked[start[static_cast<std::size_t>(at - distinct.begin())]++] = &node;
  });
  trees.rankedready = true;
}

void writealphalist(const TCounterTrees& trees, TListSink& sink) {
  inorder(trees.wordroot, [&sink](const TCounterNode& node) { sink.line(node.word, node.count); });
}

namespace {

// The count tree from the largest count down, each node's chain in order, or without a count tree
// the order of buildcounttree; stops when visit returns false.
template <class Visit>
void freqorder(const TCounterTrees& trees, Visit&& visit) {
  if (trees.countroot == nullptr) {
    for (const TCounterNode* node : trees.ranked)
      if (!visit(node->word, node->count)) return;
    return;
  }
  std::vector<TRankNode*> stack;
  TRankNode* node = trees.countroot;
  while (node != nullptr || !stack.empty()) {
    while (node != nullptr) {
      stack.push_back(node);
      node = node->right;
    }
    node = stack.back();
    stack.pop_back();
    for (const TRankNode* member = node; member != nullptr; member = member->next)
      if (!visit(member->word, member->count)) return;
    node = node->left;
  }
}

}  // namespace

void writefreqlist(const TCounterTrees& trees, TListSink& sink) {
  freqorder(trees, [&sink](const TCounterWord& word, std::int32_t count) {
    sink.line(word, count);
    return true;
  });
}

void rankwords(TCounterTrees& trees) {
  if (trees.countroot == nullptr && (!trees.rankedready || trees.unsettled)) buildcounttree(trees);
}

std::vector<TRankedWord> topwords(const TCounterTrees& trees, std::size_t n) {
  std::vector<TRankedWord> top;
  if (n == 0) return top;
  freqorder(trees, [&top, n](const TCounterWord& word, std::int32_t count) {
    top.emplace_back();
    top.back().word.assign(word.view());
    top.back().count = count;
    return top.size() < n;
  });
  return top;
}

}  // namespace words
