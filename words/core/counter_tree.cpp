// Word tree insertion with AVL rebalancing, the count tree, and their walks. The walks use
// explicit stacks: the count tree is not balanced and may be as deep as the number of counts.
#include "words/core/counter_tree.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace words {

void TCounterWord::assign(std::string_view word) {
  length = static_cast<std::uint8_t>(std::min<std::size_t>(word.size(), kMaxWordLength));
  std::memcpy(text, word.data(), length);
}

int compareword(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  if (common > 0) {
    int order = std::memcmp(a.data(), b.data(), common);
    if (order != 0) return order;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::uint64_t wordkey(std::string_view word) {
  std::uint64_t key = 0;
  std::memcpy(&key, word.data(), std::min<std::size_t>(word.size(), sizeof key));
  if constexpr (std::endian::native == std::endian::little) key = __builtin_bswap64(key);
  return key;
}

void TCounterTrees::reset() {
  wordroot = nullptr;
  countroot = nullptr;
  uniquewords = 0;
  grew = false;
  wordnodes.release();
  ranknodes.release();
}

namespace {

// compareword(node's word, word), where key is wordkey(word).
inline int compareword(const TCounterNode& node, std::uint64_t key, std::string_view word) {
  if (node.key != key) return node.key < key ? -1 : 1;
  const std::size_t common = std::min<std::size_t>(node.word.length, word.size());
  if (common > sizeof key) {
    int order =
        std::memcmp(node.word.text + sizeof key, word.data() + sizeof key, common - sizeof key);
    if (order != 0) return order;
  }
  return node.word.length < word.size() ? -1 : (node.word.length > word.size() ? 1 : 0);
}

// The balanced insertion of a word known to be cut to 40 characters.
void insert(TCounterTrees& trees, TCounterNode*& link, std::uint64_t key, std::string_view word,
            bool& grew) {
  TCounterNode* node = link;
  if (node == nullptr) {
    node = trees.wordnodes.make();
    node->key = key;
    node->word.assign(word);
    node->count = 1;
    node->balance = 0;
    node->left = nullptr;
    node->right = nullptr;
    link = node;
    grew = true;
    ++trees.uniquewords;
    return;
  }
  const int order = compareword(*node, key, word);
  if (order > 0) {
    insert(trees, node->left, key, word, grew);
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
    insert(trees, node->right, key, word, grew);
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

void addword(TCounterTrees& trees, TCounterNode*& link, std::string_view word, bool& grew) {
  word = word.substr(0, kMaxWordLength);
  const std::uint64_t key = wordkey(word);
  // Most tokens repeat a word the tree has: count it without the recursive descent, which would
  // end the same way (count + 1, nothing grew, no balance changed).
  for (TCounterNode* node = link; node != nullptr;) {
    const int order = compareword(*node, key, word);
    if (order == 0) {
      ++node->count;
      grew = false;
      return;
    }
    node = order > 0 ? node->left : node->right;
  }
  insert(trees, link, key, word, grew);
}

void addbycount(TCounterTrees& trees, TRankNode*& link, const TCounterWord& word,
                std::int32_t count) {
  auto make = [&] {
    TRankNode* node = trees.ranknodes.make();
    node->word = word;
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
  inorder(trees.wordroot, [&trees](const TCounterNode& node) {
    addbycount(trees, trees.countroot, node.word, node.count);
  });
}

void writealphalist(const TCounterTrees& trees, TListSink& sink) {
  inorder(trees.wordroot, [&sink](const TCounterNode& node) { sink.line(node.word, node.count); });
}

namespace {

// The count tree from the largest count down, each node's chain in order; stops when visit
// returns false.
template <class Visit>
void freqorder(const TCounterTrees& trees, Visit&& visit) {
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
      if (!visit(*member)) return;
    node = node->left;
  }
}

}  // namespace

void writefreqlist(const TCounterTrees& trees, TListSink& sink) {
  freqorder(trees, [&sink](const TRankNode& node) {
    sink.line(node.word, node.count);
    return true;
  });
}

void rankwords(TCounterTrees& trees) {
  if (trees.countroot == nullptr) buildcounttree(trees);
}

std::vector<TRankedWord> topwords(const TCounterTrees& trees, std::size_t n) {
  std::vector<TRankedWord> top;
  if (n == 0) return top;
  freqorder(trees, [&top, n](const TRankNode& node) {
    top.push_back({node.word, node.count});
    return top.size() < n;
  });
  return top;
}

}  // namespace words
