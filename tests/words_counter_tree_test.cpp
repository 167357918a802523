// The counting program's trees: balanced insertion and its shapes, the 40-character cut, the
// count tree's chains, and walks that survive a degenerate count tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "words/core/counter_tree.h"

namespace {

using words::TCounterNode;
using words::TCounterTrees;
using Lines = std::vector<std::pair<std::string, int>>;

// Keeps each word and count in the order the walk hands them over, so a test can compare a whole
// list at once. The words are copied, so the lines stay valid when the tree changes or goes.
struct Collect : words::TListSink {
  Lines lines;
  void line(const words::TCounterWord& word, std::int32_t count) override {
    lines.emplace_back(std::string(word.view()), count);
  }
};

// Passes the tree's own root and grew flag, so after each call a test can read from t.grew whether
// that word made the whole tree higher.
void add(TCounterTrees& t, const std::string& word) { words::addword(t, t.wordroot, word, t.grew); }

Lines alphalist(const TCounterTrees& t) {
  Collect c;
  words::writealphalist(t, c);
  return c.lines;
}

// Builds the count tree from the word tree before walking it, which is why it takes the trees
// non-const while alphalist does not. Tests call it again after more adds and expect the new
// counts.
Lines freqlist(TCounterTrees& t) {
  words::buildcounttree(t);
  Collect c;
  words::writefreqlist(t, c);
  return c.lines;
}

// Counts words in batches as a counting run does, then settles the tree.
void addbatched(TCounterTrees& t, const std::vector<std::string>& words) {
  // One batch serves the whole run: the loop goes on filling it after addwords, so addwords has to
  // hand it back empty.
  words::TWordBatch batch;
  for (const std::string& w : words) {
    batch.add(w);
    if (batch.full()) words::addwords(t, batch);
  }
  // The last batch is usually only part full. Without this call its words would be lost, and
  // without settlewords the new words would not be in the tree that the walks and checkavl read.
  words::addwords(t, batch);
  words::settlewords(t);
}

// The lists a plain map of counts gives: word order, and largest count first with equal counts in
// word order.
std::pair<Lines, Lines> plainlists(const std::map<std::string, int>& counts) {
  // std::map orders strings by unsigned bytes with a prefix first, the same order the word tree
  // keeps, so its contents can stand as the expected list unchanged.
  Lines alpha(counts.begin(), counts.end());
  Lines freq = alpha;
  // The sort must be stable: equal counts keep the word order they already have, which is the tie
  // rule of the frequency list.
  std::stable_sort(freq.begin(), freq.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return {alpha, freq};
}

// A missing node reads as "-", so a wrong shape shows up as a failed comparison and not as a crash
// on a null pointer.
std::string word(const TCounterNode* n) { return n ? std::string(n->word.view()) : "-"; }

// Height of the subtree; checks order, balance fields and the height rule on the way.
int checkavl(const TCounterNode* n) {
  // An empty subtree has height 0 and a leaf 1, so a node with a lone right leaf must have balance
  // 1 - 0 = 1. Order is compared between parent and child only; the callers check the order of the
  // whole tree through alphalist.
  if (n == nullptr) return 0;
  if (n->left) {
    EXPECT_LT(words::compareword(n->left->word.view(), n->word.view()), 0);
  }
  if (n->right) {
    EXPECT_GT(words::compareword(n->right->word.view(), n->word.view()), 0);
  }
  const int l = checkavl(n->left), r = checkavl(n->right);
  EXPECT_EQ(n->balance, r - l) << word(n);
  EXPECT_LE(std::abs(r - l), 1) << word(n);
  return 1 + std::max(l, r);
}

TEST(CounterTree, FirstWordMakesTheRoot) {
  TCounterTrees t;
  add(t, "THE");
  EXPECT_EQ(word(t.wordroot), "THE");
  EXPECT_EQ(t.wordroot->count, 1);
  EXPECT_EQ(t.uniquewords, 1);
  // The tree went from no level to one, which counts as growth.
  EXPECT_TRUE(t.grew);
}

TEST(CounterTree, RotationsGiveTheBalancedShape) {
  struct Case {
    std::vector<std::string> order;
    const char* rotation;
  };
  // In each case the third word puts the root two levels out of balance. ANT, BEE, CAT makes a
  // straight chain, and one rotation lifts BEE. CAT, ANT, BEE makes a bent one, with BEE to the
  // right of ANT, so BEE has to rise twice.
  const Case cases[] = {{{"ANT", "BEE", "CAT"}, "single, right side"},
                        {{"CAT", "BEE", "ANT"}, "single, left side"},
                        {{"CAT", "ANT", "BEE"}, "double, left side"},
                        {{"ANT", "CAT", "BEE"}, "double, right side"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    TCounterTrees t;
    for (const std::string& w : c.order) add(t, w);
    ASSERT_EQ(word(t.wordroot), "BEE");
    EXPECT_EQ(word(t.wordroot->left), "ANT");
    EXPECT_EQ(word(t.wordroot->right), "CAT");
    for (const TCounterNode* n : {t.wordroot, t.wordroot->left, t.wordroot->right})
      EXPECT_EQ(n->balance, 0) << word(n);
    // The second word had already made the tree two levels high and the rotation brings it back to
    // two, so the third insertion must not report growth.
    EXPECT_FALSE(t.grew);
    EXPECT_EQ(t.uniquewords, 3);
  }
}

TEST(CounterTree, RepeatedWordCountsWithoutChangingTheTree) {
  TCounterTrees t;
  // BEE ends as the root with ANT and CAT below it and DOG to the right of CAT, so the root and
  // CAT both lean right. Adding CAT again would show if a mere count touched those balances.
  for (const char* w : {"BEE", "ANT", "CAT", "DOG"}) add(t, w);
  const int rootbalance = t.wordroot->balance, catbalance = t.wordroot->right->balance;
  add(t, "CAT");
  // DOG raised the tree from two levels to three, so a grew flag left over from that call would be
  // seen here.
  EXPECT_FALSE(t.grew);
  EXPECT_EQ(t.uniquewords, 4);
  EXPECT_EQ(t.wordroot->right->count, 2);
  EXPECT_EQ(t.wordroot->balance, rootbalance);
  EXPECT_EQ(t.wordroot->right->balance, catbalance);
}

TEST(CounterTree, ManyWordsKeepTheTreeBalancedAndCounted) {
  TCounterTrees t;
  std::map<std::string, int> expected;
  // A fixed seed and plain remainders, with no library distribution, give the same words on every
  // platform. Lengths 1 to 4 over 12 letters mix many repeats of the short words with many new
  // long ones.
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string w(1 + random() % 4, 'A');
    for (char& ch : w) ch = static_cast<char>('A' + random() % 12);
    add(t, w);
    ++expected[w];
  }
  checkavl(t.wordroot);
  Lines want(expected.begin(), expected.end());
  EXPECT_EQ(alphalist(t), want);
  EXPECT_EQ(t.uniquewords, static_cast<int>(expected.size()));
}

TEST(CounterTree, WordsAreCutToFortyCharacters) {
  const std::string forty(40, 'X');
  struct Case {
    std::vector<std::string> added;
    Lines list;
  };
  // Three words alike in their first 40 characters become one with count 3. Words of 39 and 40 X
  // stay apart, the shorter first. In the last case the Q is cut off, while 39 X and a Y just fit
  // and sort after 40 X.
  const Case cases[] = {
      {{forty, forty + "A", forty + "BCDEF"}, {{forty, 3}}},
      {{forty.substr(1), forty}, {{forty.substr(1), 1}, {forty, 1}}},
      {{forty + "Q", forty.substr(1) + "Y"}, {{forty, 1}, {forty.substr(1) + "Y", 1}}},
  };
  for (const Case& c : cases) {
    TCounterTrees t;
    for (const std::string& w : c.added) add(t, w);
    EXPECT_EQ(alphalist(t), c.list);
    EXPECT_EQ(t.uniquewords, static_cast<int>(c.list.size()));
  }
}

TEST(CounterTree, WordOrderIsByUnsignedBytesPrefixFirst) {
  TCounterTrees t;
  // The byte C9 would be negative as a signed char and sort before "-A"; here it must come last.
  // The three words starting with ABCDEFGH are told apart only by their ninth byte or the lack of
  // one. The literal is split because the C of COLE would be read as part of the hex escape.
  for (const char* w : {"\xC9"
                        "COLE",
                        "A", "AB", "-A", "9", "ABCDEFGHI", "ABCDEFGH", "ABCDEFGHA", "Z"})
    add(t, w);
  Lines want = {{"-A", 1},
                {"9", 1},
                {"A", 1},
                {"AB", 1},
                {"ABCDEFGH", 1},
                {"ABCDEFGHA", 1},
                {"ABCDEFGHI", 1},
                {"Z", 1},
                {"\xC9"
                 "COLE",
                 1}};
  EXPECT_EQ(alphalist(t), want);
}

TEST(CounterTree, EqualCountsFollowWordOrderInTheFrequencyList) {
  const Lines want = {{"THE", 5}, {"A", 3}, {"AND", 3}, {"OF", 3}, {"TO", 1}};
  for (const std::vector<std::string>& firstmet :
       {std::vector<std::string>{"THE", "OF", "AND", "A", "TO"},
        std::vector<std::string>{"TO", "A", "OF", "THE", "AND"}}) {
    TCounterTrees t;
    for (const std::string& w : firstmet) add(t, w);
    // Every word was added once above, so k starts at 1: THE gets four more to reach 5, and TO
    // gets none.
    for (const auto& [w, count] : want)
      for (int k = 1; k < count; ++k) add(t, w);
    EXPECT_EQ(freqlist(t), want);
  }
}

TEST(CounterTree, ChainsKeepTheOrderOfAdding) {
  TCounterTrees t;
  words::TCounterWord w;
  // Z, Y and A share the count 2 and stay in the order they came, not in word order. The chain
  // does no sorting, so a frequency list with ties in word order needs its words added in that
  // order.
  for (const auto& [text, count] : Lines{{"Z", 2}, {"B", 4}, {"Y", 2}, {"A", 2}, {"C", 1}}) {
    w.assign(text);
    words::addbycount(t, t.countroot, w, count);
  }
  EXPECT_EQ(t.countroot->count, 2);
  EXPECT_EQ(std::string(t.countroot->last->word.view()), "A");
  Collect c;
  words::writefreqlist(t, c);
  EXPECT_EQ(c.lines, (Lines{{"B", 4}, {"Z", 2}, {"Y", 2}, {"A", 2}, {"C", 1}}));
}

TEST(CounterTree, EmptyTreesGiveEmptyLists) {
  TCounterTrees t;
  EXPECT_TRUE(alphalist(t).empty());
  EXPECT_TRUE(freqlist(t).empty());
  EXPECT_EQ(t.countroot, nullptr);
}

TEST(CounterTree, ResetStartsFromEmptyTrees) {
  TCounterTrees t;
  add(t, "THE");
  // The second THE makes the old count 2, so anything that outlives the reset would show in the
  // final list, which must say 1.
  add(t, "THE");
  // Builds the count tree as well, so that the reset has both trees to clear.
  freqlist(t);
  t.reset();
  EXPECT_EQ(t.wordroot, nullptr);
  EXPECT_EQ(t.countroot, nullptr);
  EXPECT_EQ(t.uniquewords, 0);
  add(t, "THE");
  EXPECT_EQ(freqlist(t), (Lines{{"THE", 1}}));
}

// Batches find known words through the index (which grows many times here), leave new ones to
// settlewords, and end with the same tree and lists as a plain map of counts.
TEST(CounterTree, BatchedWordsCountAsAPlainMap) {
  std::mt19937 random(11);
  auto randomword = [&random](std::size_t shortest, std::size_t longest, int letters) {
    std::string w(shortest + random() % (longest - shortest + 1), 'A');
    for (char& ch : w) ch = static_cast<char>('A' + random() % letters);
    return w;
  };
  struct Case {
    const char* what;
    std::vector<std::string> tokens;
  };
  std::vector<Case> cases(3);
  cases[0].what = "a vocabulary of 60000 words, most repeated";
  for (int i = 0; i < 60000; ++i) cases[0].tokens.push_back(randomword(1, 12, 26));
  // Draws from the list while it grows, so words already repeated become likelier still, and some
  // reach high counts.
  for (int i = 0; i < 140000; ++i)
    cases[0].tokens.push_back(cases[0].tokens[random() % cases[0].tokens.size()]);
  cases[1].what = "words that differ only past their first 8 bytes or past 40";
  // Lengths run from 8 to 44. Those over 40 are cut, and some then fall together with other words.
  for (int i = 0; i < 20000; ++i) cases[1].tokens.push_back("ABCDEFGH" + randomword(0, 36, 3));
  cases[2].what = "short words, one token each";
  for (int i = 0; i < 30000; ++i) cases[2].tokens.push_back(randomword(1, 4, 26));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, int> counts;
    // Cuts the expected words at the same length as the tree, or the two would differ on the long
    // ones.
    for (const std::string& w : c.tokens) ++counts[w.substr(0, words::kMaxWordLength)];
    TCounterTrees t;
    addbatched(t, c.tokens);
    checkavl(t.wordroot);
    const auto [alpha, freq] = plainlists(counts);
    EXPECT_EQ(alphalist(t), alpha);
    EXPECT_EQ(freqlist(t), freq);
    EXPECT_EQ(t.uniquewords, static_cast<int>(counts.size()));
  }
}

// Single words and batches take turns on one tree: each finds the words the other added, before
// and after the tree settles and the frequency order is built.
TEST(CounterTree, SingleAndBatchedAddsFindEachOthersWords) {
  TCounterTrees t;
  std::map<std::string, int> counts;
  // Even rounds are batched and odd ones single. MAT is first added singly in round 1 and must be
  // found by the batch of round 2; A and ON go the other way in rounds 2 and 3.
  const std::vector<std::vector<std::string>> rounds = {
      {"THE", "CAT", "SAT", "THE"}, {"CAT", "MAT", "THE"}, {"ON", "MAT", "SAT", "A"}, {"A", "ON"}};
  for (std::size_t r = 0; r < rounds.size(); ++r) {
    SCOPED_TRACE(r);
    for (const std::string& w : rounds[r]) ++counts[w];
    if (r % 2 == 0) {
      addbatched(t, rounds[r]);
    } else {
      for (const std::string& w : rounds[r]) add(t, w);
    }
    checkavl(t.wordroot);
    const auto [alpha, freq] = plainlists(counts);
    EXPECT_EQ(alphalist(t), alpha);
    EXPECT_EQ(freqlist(t), freq);
    EXPECT_EQ(t.uniquewords, static_cast<int>(counts.size()));
  }
}

// A count tree deeper than 2^31 tokens can make one (k distinct counts need k(k+1)/2 tokens):
// the walk must not recurse once per level.
TEST(CounterTree, DeepCountTreeIsWalkedWithoutRecursion) {
  TCounterTrees t;
  constexpr int kDepth = 1000000;
  // Links the nodes by hand, since adding them one by one would walk the growing chain each time.
  // link is the address of the pointer to fill next: first the root, then the right pointer of the
  // newest node. Larger counts lie to the right, so the walk must yield 1000000 first and 1 last.
  words::TRankNode** link = &t.countroot;
  for (int count = 1; count <= kDepth; ++count) {
    words::TRankNode* n = t.ranknodes.make();
    n->word.assign("W");
    n->count = count;
    n->last = n->left = n->next = n->right = nullptr;
    *link = n;
    link = &n->right;
  }
  struct Check : words::TListSink {
    int expect = kDepth;
    bool ordered = true;
    void line(const words::TCounterWord&, std::int32_t count) override {
      // After a mismatch the && stops expect from counting down. With ordered still true, expect
      // at 0 proves that all the nodes were visited.
      ordered = ordered && count == expect--;
    }
  } check;
  words::writefreqlist(t, check);
  EXPECT_TRUE(check.ordered);
  EXPECT_EQ(check.expect, 0);
}

}  // namespace
