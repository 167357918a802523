// The type tree: rotations, counts per input file, word order, and the balance invariant over
// many insertions, also when the tree reaches into the overflow file.
#include "kestrom/core/store/word_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "kestrom/core/store/avl_insert.h"
#include "kestrom/core/store/node_store.h"
#include "test_support.h"

namespace {

using kestrom::TWordNode;
using testing_support::Harness;

class WordTreeTest : public ::testing::Test {
 protected:
  WordTreeTest() { testing_support::emptystore(h.rc); }

  std::int32_t& root(const std::string& word) {
    return h.rc.trees.typeroots[static_cast<unsigned char>(word[0])];
  }

  void insert(const std::string& word) { testing_support::addtype(h.rc, word); }

  TWordNode node(std::int32_t n) { return testing_support::storednode(h.rc, n); }

  std::string shape(std::int32_t n) { return testing_support::treeshape(h.rc, n); }

  // Checks every node under n and returns the height of the subtree; appends the nodes to
  // nodes in word order.
  int check(std::int32_t n, unsigned char first, std::vector<TWordNode>& nodes) {
    if (n == -1) return 0;
    const TWordNode p = node(n);
    EXPECT_EQ(p.nodenum, n);
    EXPECT_EQ(static_cast<unsigned char>(p.word.chars[0]), first) << p.word.str();
    const int left = check(p.left, first, nodes);
    nodes.push_back(p);
    const int right = check(p.right, first, nodes);
    EXPECT_EQ(p.balance, right - left) << "node " << n << " " << p.word.str();
    int sum = 0;
    for (int k = 1; k <= 32; ++k) sum += p.filefreq[k];
    EXPECT_EQ(p.typefreq, sum) << p.word.str();
    return 1 + (left > right ? left : right);
  }

  // Every node of every tree in order; fails the test when a tree breaks an invariant.
  std::vector<TWordNode> checkall() {
    std::vector<TWordNode> nodes;
    for (int c = kestrom::kFirstRootCode; c < 256; ++c) {
      std::vector<TWordNode> tree;
      check(h.rc.trees.typeroots.root[c], static_cast<unsigned char>(c), tree);
      // std::string compares its bytes as unsigned values, which is the word order.
      for (std::size_t i = 1; i < tree.size(); ++i)
        EXPECT_LT(tree[i - 1].word.str(), tree[i].word.str());
      nodes.insert(nodes.end(), tree.begin(), tree.end());
    }
    return nodes;
  }

  Harness h;
};

struct ShapeCase {
  const char* name;
  std::vector<std::string> words;
  std::string shape;
};

// The case's name, which the test log shows.
std::ostream& operator<<(std::ostream& os, const ShapeCase& c) { return os << c.name; }

const ShapeCase kShapes[] = {
    {"SingleRotationLeft", {"AB", "AC", "AD"}, "AC:0(AB:0,AD:0)"},
    {"SingleRotationRight", {"AD", "AC", "AB"}, "AC:0(AB:0,AD:0)"},
    {"DoubleRotationLeftRight", {"AD", "AB", "AC"}, "AC:0(AB:0,AD:0)"},
    {"DoubleRotationRightLeft", {"AB", "AD", "AC"}, "AC:0(AB:0,AD:0)"},
    {"NoRotation", {"AB", "AA", "AC", "AD"}, "AB:1(AA:0,AC:1(.,AD:0))"},
    // Double rotations where the middle node leans one way or the other.
    {"LeftRightMiddleLeansLeft",
     {"A50", "A20", "A80", "A10", "A30", "A25"},
     "A30:0(A20:0(A10:0,A25:0),A50:1(.,A80:0))"},
    {"LeftRightMiddleLeansRight",
     {"A50", "A20", "A80", "A10", "A30", "A35"},
     "A30:0(A20:-1(A10:0,.),A50:0(A35:0,A80:0))"},
    {"RightLeftMiddleLeansLeft",
     {"A50", "A20", "A80", "A70", "A90", "A60"},
     "A70:0(A50:0(A20:0,A60:0),A80:1(.,A90:0))"},
    {"RightLeftMiddleLeansRight",
     {"A50", "A20", "A80", "A70", "A90", "A75"},
     "A70:0(A50:-1(A20:0,.),A80:0(A75:0,A90:0))"},
    {"SingleRotationBelowTheRoot",
     {"A50", "A20", "A80", "A90", "A95"},
     "A50:1(A20:0,A90:0(A80:0,A95:0))"},
    {"WordOrderHyphenDigitLetterAccent",
     {"A\xC4", "AZ", "A", "A0", "A-"},
     "AZ:-1(A-:0(A:0,A0:0),A\xC4:0)"},
};

class ShapeTest : public WordTreeTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, BalancedShape) {
  for (const std::string& w : GetParam().words) insert(w);
  EXPECT_EQ(shape(h.rc.trees.typeroots['A']), GetParam().shape);
  EXPECT_EQ(h.rc.store.nodecount(), static_cast<std::int32_t>(GetParam().words.size()));
  checkall();
}

INSTANTIATE_TEST_SUITE_P(Inserts, ShapeTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WordTreeTest, RootHoldsTheNumberOfTheNewTop) {
  for (const char* w : {"AB", "AC", "AD"}) insert(w);
  const TWordNode top = node(h.rc.trees.typeroots[65]);
  EXPECT_EQ(top.word.str(), "AC");
  EXPECT_EQ(h.rc.trees.typeroots[65], 2);  // AC was the second node made
}

TEST_F(WordTreeTest, NewTypeNodeAndCountsPerFileSlot) {
  kestrom::TRunContext& rc = h.rc;
  rc.control.curslot = 1;
  insert("WORD");
  EXPECT_EQ(rc.counts.newtypes, 1);
  EXPECT_EQ(rc.counts.othertypes, 1);
  const TWordNode fresh = node(rc.trees.typeroots['W']);
  EXPECT_EQ(fresh.nodenum, 1);
  EXPECT_EQ(fresh.balance, 0);
  EXPECT_EQ(fresh.famrange, 0);
  EXPECT_EQ(fresh.typefreq, 1);
  EXPECT_EQ(fresh.famfreq, 0);
  EXPECT_EQ(fresh.listnum, 34);
  EXPECT_EQ(fresh.left, -1);
  EXPECT_EQ(fresh.right, -1);

  insert("WORD");
  rc.control.curslot = 2;
  insert("WORD");
  rc.control.curslot = 32;
  insert("WORD");
  const TWordNode counted = node(rc.trees.typeroots['W']);
  EXPECT_EQ(counted.typefreq, 4);
  for (int k = 1; k <= 32; ++k)
    EXPECT_EQ(counted.filefreq[k], k == 1 ? 2 : (k == 2 || k == 32) ? 1 : 0) << "slot " << k;
  EXPECT_EQ(rc.counts.newtypes, 1);
  EXPECT_EQ(rc.counts.othertypes, 1);
  EXPECT_EQ(rc.store.nodecount(), 1);
}

// A repeated word costs one read and one write for every node on its path, counted where each
// node lives, and its own node gains the count wherever it is stored.
TEST_F(WordTreeTest, RepeatedWordCountsTheReadsAndWritesOfItsPath) {
  h.rc.store.setmemlimit(2);  // node 3 lives in the overflow file
  for (const char* w : {"AB", "AC", "AD"}) insert(w);
  ASSERT_EQ(shape(root("A")), "AC:0(AB:0,AD:0)");
  struct Step {
    const char* word;
    std::int64_t cache, disk;
  };
  for (Step step : {Step{"AD", 1, 1}, Step{"AB", 2, 0}, Step{"AC", 1, 0}}) {
    SCOPED_TRACE(step.word);
    const kestrom::TAccessCounts before = h.rc.store.counts();
    insert(step.word);
    EXPECT_EQ(h.rc.store.counts() - before,
              (kestrom::TAccessCounts{step.cache, step.cache, step.disk, step.disk}));
    EXPECT_EQ(h.rc.control.depth, step.cache + step.disk);
    EXPECT_FALSE(h.rc.trees.typegrew);
  }
  EXPECT_EQ(node(3).typefreq, 2);
  EXPECT_EQ(node(3).filefreq[1], 2);
  EXPECT_EQ(h.rc.counts.newtypes, 3);
}

TEST_F(WordTreeTest, ThirtyCharacterWordAndItsPrefixAreTwoTypes) {
  const std::string longword = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD";
  const std::string prefix = longword.substr(0, 29);
  insert(longword);
  insert(prefix);
  insert(longword);
  const std::vector<TWordNode> nodes = checkall();
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].word.str(), prefix);
  EXPECT_EQ(nodes[0].typefreq, 1);
  EXPECT_EQ(nodes[1].word.str(), longword);
  EXPECT_EQ(nodes[1].typefreq, 2);
}

TEST_F(WordTreeTest, RandomInsertionsKeepEveryTreeBalancedAndSorted) {
  std::mt19937 rng(1729);
  const std::string firsts = "ABMZ\xC4\xDD\xFF";
  const std::string rest = "AB-0Z\xC4\xE9";
  std::map<std::string, std::map<int, int>> expected;  // word -> slot -> count
  for (int i = 0; i < 100000; ++i) {
    std::string word(1, firsts[rng() % firsts.size()]);
    const std::size_t length = rng() % 10 == 0 ? 25 + rng() % 6 : 1 + rng() % 4;
    while (word.size() < length) word += rest[rng() % rest.size()];
    h.rc.control.curslot = 1 + static_cast<int>(rng() % 32);
    insert(word);
    ++expected[word][h.rc.control.curslot];
  }
  const std::vector<TWordNode> nodes = checkall();
  ASSERT_EQ(nodes.size(), expected.size());
  EXPECT_EQ(h.rc.store.nodecount(), static_cast<std::int32_t>(expected.size()));
  EXPECT_EQ(h.rc.counts.newtypes, h.rc.store.nodecount());
  EXPECT_EQ(h.rc.counts.othertypes, h.rc.store.nodecount());
  for (const TWordNode& p : nodes) {
    const auto& slots = expected.at(p.word.str());
    for (int k = 1; k <= 32; ++k) {
      auto it = slots.find(k);
      EXPECT_EQ(p.filefreq[k], it == slots.end() ? 0 : it->second) << p.word.str() << " " << k;
    }
  }
}

TEST_F(WordTreeTest, TreeReachingIntoTheOverflowFile) {
  // Ascending words make the most rotations; numbers past 179999 live in "tree.dvp".
  const int count = 181000;
  for (int i = 0; i < count; ++i) {
    char word[8];
    std::snprintf(word, sizeof word, "A%06d", i);
    insert(word);
  }
  insert("A000007");
  insert("A180500");
  EXPECT_GT(h.rc.store.diskwrites(), 0);
  EXPECT_GT(h.rc.store.diskreads(), 0);
  const std::vector<TWordNode> nodes = checkall();
  ASSERT_EQ(nodes.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(nodes[7].typefreq, 2);
  EXPECT_EQ(nodes[180500].typefreq, 2);
  EXPECT_EQ(nodes[180499].typefreq, 1);
}

// The recursive insertion over whole nodes, as a reference for what the type tree's insertion
// must leave behind: the same nodes, links, balances and access counts.
void insertwholenodes(kestrom::TRunContext& rc, const std::string& text) {
  const kestrom::TShortText word = kestrom::TShortText::of(text);
  rc.control.depth = 0;
  kestrom::avlinsert(
      kestrom::treerun(rc), rc.trees.typeroots[static_cast<unsigned char>(text[0])], word,
      rc.trees.typegrew, "addtowrdlist",
      [&](TWordNode& p) {
        p = TWordNode{};
        p.word = word;
        p.typefreq = 1;
        p.listnum = kestrom::kNoList;
        p.filefreq[rc.control.curslot] = 1;
        ++rc.counts.othertypes;
        ++rc.counts.newtypes;
      },
      [&](TWordNode& p, std::int32_t n) {
        ++p.typefreq;
        ++p.filefreq[rc.control.curslot];
        kestrom::writenode(rc, n, p);
      });
}

// A store whose nodes above memlimit live in the overflow file.
void overflowstore(Harness& h, std::int32_t memlimit) {
  testing_support::emptystore(h.rc);
  h.rc.store.setmemlimit(memlimit);
}

// The access counters, depth and grew flag of two runs.
::testing::AssertionResult sameaccesses(const kestrom::TRunContext& a,
                                        const kestrom::TRunContext& b) {
  const kestrom::TAccessCounts& x = a.store.counts();
  const kestrom::TAccessCounts& y = b.store.counts();
  const std::int64_t left[] = {x.cachereads, x.cachewrites,   x.diskreads,
                               x.diskwrites, a.control.depth, a.trees.typegrew};
  const std::int64_t right[] = {y.cachereads, y.cachewrites,   y.diskreads,
                                y.diskwrites, b.control.depth, b.trees.typegrew};
  const char* names[] = {"cachereads", "cachewrites", "diskreads", "diskwrites", "depth", "grew"};
  for (int k = 0; k < 6; ++k)
    if (left[k] != right[k])
      return ::testing::AssertionFailure() << names[k] << " " << left[k] << " against " << right[k];
  return ::testing::AssertionSuccess();
}

// Two stores with the same roots and the same records, byte for byte.
void expectsamestores(kestrom::TRunContext& a, kestrom::TRunContext& b) {
  ASSERT_EQ(a.store.nodecount(), b.store.nodecount());
  EXPECT_EQ(a.counts.newtypes, b.counts.newtypes);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(a.trees.typeroots.root[c], b.trees.typeroots.root[c]);
  for (std::int32_t n = 1; n <= a.store.nodecount(); ++n) {
    const TWordNode x = testing_support::storednode(a, n);
    const TWordNode y = testing_support::storednode(b, n);
    ASSERT_EQ(std::memcmp(&x, &y, sizeof x), 0) << "node " << n << " " << y.word.str();
  }
}

TEST(WordTreeInsertion, MatchesTheRecursiveInsertionOverWholeNodes) {
  Harness fast;
  Harness whole;
  for (Harness* h : {&fast, &whole}) overflowstore(*h, 40);  // most nodes in the file
  std::mt19937 rng(4711);
  const std::string letters = "ABC\xC4";
  for (int i = 0; i < 20000; ++i) {
    std::string word(1, letters[rng() % letters.size()]);
    const std::size_t length = 1 + rng() % 4;
    while (word.size() < length) word += letters[rng() % letters.size()];
    const int slot = 1 + static_cast<int>(rng() % 3);
    fast.rc.control.curslot = whole.rc.control.curslot = slot;
    testing_support::addtype(fast.rc, word);
    insertwholenodes(whole.rc, word);
    ASSERT_TRUE(sameaccesses(fast.rc, whole.rc)) << i << " " << word;
  }
  expectsamestores(fast.rc, whole.rc);
}

// The batched adder must leave the same trees and counts as adding word by word, also when an
// insertion rotates the subtree of a word whose path it has cached.
TEST(TypeAdderTest, MatchesAddingWordByWord) {
  Harness batched;
  Harness single;
  for (Harness* h : {&batched, &single}) overflowstore(*h, 300);  // part of each tree in it
  // Frequent words come back often enough to be cached; new words keep rotating the trees.
  std::mt19937 rng(1861);
  std::vector<std::string> forms;
  // Letters below, among and above A to Z, which a cached path's range check must keep in order.
  const std::string letters = "ABCDE'\xC4";
  for (int i = 0; i < 3000; ++i) {
    std::string word(1, letters[rng() % 2]);
    const std::size_t length = 2 + rng() % 5;
    while (word.size() < length) word += letters[rng() % letters.size()];
    forms.push_back(word);
  }
  kestrom::TTypeAdder adder(kestrom::typerun(batched.rc), batched.rc.trees, batched.rc.evidence);
  std::geometric_distribution<int> pick(0.01);
  for (int i = 0; i < 60000; ++i) {
    const std::string& word = forms[static_cast<std::size_t>(pick(rng)) % forms.size()];
    const int slot = i < 30000 ? 1 : 2;
    if (slot != batched.rc.control.curslot) adder.flush();
    batched.rc.control.curslot = single.rc.control.curslot = slot;
    adder.add(kestrom::TShortText::of(word));
    testing_support::addtype(single.rc, word);
    if (rng() % 300 == 0) {
      adder.flush();
      ASSERT_TRUE(sameaccesses(batched.rc, single.rc)) << i;
    }
  }
  adder.flush();
  EXPECT_TRUE(sameaccesses(batched.rc, single.rc));
  EXPECT_GT(batched.rc.store.nodecount(), batched.rc.store.memlimit());
  expectsamestores(batched.rc, single.rc);
}

}  // namespace
