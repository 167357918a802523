// The sort of the node store: the two orders, the partition and insertion steps with their node
// transfers, the spare node, and a store that lies partly in the overflow file.
#include "kestrom/core/store/sorting.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/textfile.h"
#include "kestrom/core/store/family_tree.h"
#include "kestrom/core/store/tree_file.h"
#include "kestrom/core/store/word_tree.h"
#include "test_support.h"

namespace {

using kestrom::TSortCompare;
using kestrom::TWordNode;

TWordNode makenode(const std::string& word, int typefreq, std::vector<int> files = {}) {
  TWordNode node{};
  node.word.assign(word);
  node.typefreq = typefreq;
  node.listnum = 34;
  node.left = node.right = -1;
  for (std::size_t k = 0; k < files.size(); ++k) node.filefreq[static_cast<int>(k) + 1] = files[k];
  return node;
}

class SortingTest : public ::testing::Test {
 protected:
  testing_support::Harness h;
  kestrom::TRunContext& rc = h.rc;
  kestrom::TAccessCounts stored;

  SortingTest() {
    rc.store.reset(kestrom::kTreeFileName);
    rc.control.fileindex = 4;
  }

  // Stores the nodes as 1..n and starts counting accesses anew.
  void store(const std::vector<TWordNode>& nodes) {
    rc.store.setnodecount(static_cast<std::int32_t>(nodes.size()));
    for (std::size_t k = 0; k < nodes.size(); ++k)
      kestrom::writenode(rc, static_cast<std::int32_t>(k) + 1, nodes[k]);
    stored = rc.store.counts();
  }
  // The node accesses since the nodes were stored.
  kestrom::TAccessCounts accesses() const { return rc.store.counts() - stored; }
  std::int32_t nodecount() const { return rc.store.nodecount(); }
  std::vector<std::string> words() {
    std::vector<std::string> out;
    TWordNode node;
    for (std::int32_t k = 1; k <= nodecount(); ++k) {
      kestrom::readnode(rc, k, node, "test");
      EXPECT_EQ(node.nodenum, k);
      out.push_back(node.word.str());
    }
    return out;
  }
  std::vector<std::string> storewords(int first, int last) {
    std::vector<std::string> out;
    for (int k = first; k <= last; ++k) out.push_back(kword(k));
    return out;
  }
  static std::string kword(int k) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "N%07d", k);
    return buf;
  }
};

struct CompareCase {
  const char* what;
  TSortCompare compare;
  TWordNode a, b;
  int expected;
};

TEST_F(SortingTest, CompareFunctionsOrderByKeyDescendingThenWord) {
  const CompareCase cases[] = {
      {"same count: APPLE before ZOO", kestrom::comparefreq, makenode("APPLE", 2),
       makenode("ZOO", 2), -1},
      {"same count: ZOO after APPLE", kestrom::comparefreq, makenode("ZOO", 2),
       makenode("APPLE", 2), 1},
      {"higher count first", kestrom::comparefreq, makenode("ZOO", 3), makenode("APPLE", 2), -1},
      {"headword absent from the texts", kestrom::comparefreq, makenode("ABLE", 0),
       makenode("ZONE", 1), 1},
      {"prefix sorts first", kestrom::comparefreq, makenode("CATS", 1), makenode("CAT", 1), 1},
      {"tie", kestrom::comparefreq, makenode("CAT", 1), makenode("CAT", 1), -99},
      {"3 of 4 files before 2 of 4", kestrom::comparerange, makenode("ZOO", 3, {1, 1, 0, 1}),
       makenode("APPLE", 90, {80, 10}), -1},
      {"2 of 4 files after 3 of 4", kestrom::comparerange, makenode("APPLE", 90, {80, 10}),
       makenode("ZOO", 3, {1, 1, 0, 1}), 1},
      {"same range: by word", kestrom::comparerange, makenode("BEE", 5, {0, 5}),
       makenode("ANT", 1, {1}), 1},
      {"slots past fileindex do not count", kestrom::comparerange,
       makenode("BEE", 2, {0, 0, 0, 1, 1}), makenode("ANT", 1, {1}), 1},
      {"tie", kestrom::comparerange, makenode("ANT", 1, {1}), makenode("ANT", 7, {0, 0, 7}), -99},
  };
  for (const CompareCase& c : cases)
    EXPECT_EQ(c.compare(rc.control.fileindex, c.a, c.b), c.expected) << c.what;
}

TEST_F(SortingTest, RangeCountsPositiveSlotsOfTheRunsFilesOnly) {
  std::vector<int> all(32, 1);
  TWordNode node = makenode("X", 32, all);
  rc.control.fileindex = 1;
  EXPECT_EQ(kestrom::noderange(rc.control.fileindex, node), 1);
  rc.control.fileindex = 40;  // never more than the 32 slots
  EXPECT_EQ(kestrom::noderange(rc.control.fileindex, node), 32);
  rc.control.fileindex = 3;
  EXPECT_EQ(kestrom::noderange(rc.control.fileindex, makenode("X", 2, {0, -1, 2})), 1);
}

struct OrderCase {
  const char* what;
  TSortCompare compare;
  std::vector<TWordNode> nodes;
  std::vector<std::string> expected;  // after the spare node, which has the empty word
};

TEST_F(SortingTest, SortStoreOrdersTheWholeStoreAfterTheSpareNode) {
  const OrderCase cases[] = {
      {"by frequency; a family with typefreq 0 last",
       kestrom::comparefreq,
       {makenode("ZOO", 2), makenode("OWL", 0), makenode("APPLE", 2), makenode("BEE", 9),
        makenode("CAT", 1), makenode("ANT", 1)},
       {"BEE", "APPLE", "ZOO", "", "ANT", "CAT", "OWL"}},
      {"by range, whatever the counts",
       kestrom::comparerange,
       {makenode("LOW", 50, {50}), makenode("TWO", 2, {1, 1}), makenode("ALL", 4, {1, 1, 1, 1}),
        makenode("THREE", 3, {1, 0, 1, 1}), makenode("ACE", 2, {0, 2})},
       {"ALL", "THREE", "TWO", "ACE", "LOW", ""}},
      {"no nodes: the spare node alone", kestrom::comparefreq, {}, {""}},
  };
  for (const OrderCase& c : cases) {
    store(c.nodes);
    kestrom::sortstore(kestrom::treerun(rc), rc.control.fileindex, c.compare);
    EXPECT_EQ(nodecount(), static_cast<std::int32_t>(c.nodes.size()) + 1) << c.what;
    EXPECT_EQ(words(), c.expected) << c.what;
  }
}

// The sort leaves the tree links pointing at nodes that have moved: a search must not follow them.
TEST_F(SortingTest, TreeSearchAfterTheSortIsRefusedUntilTheNextReset) {
  testing_support::emptystore(rc);
  for (const char* word : {"CAT", "COW", "CAT", "ANT"}) testing_support::addtype(rc, word);
  kestrom::TRoots& roots = rc.trees.typeroots;
  EXPECT_EQ(kestrom::checkfreq(kestrom::treerun(rc), roots['C'], "CAT"), 2);
  kestrom::sortstore(kestrom::treerun(rc), rc.control.fileindex, kestrom::comparefreq);
  EXPECT_FALSE(rc.store.treesvalid());

  bool found = false;
  TWordNode node;
  EXPECT_THROW(kestrom::checklist(kestrom::treerun(rc), roots['C'], "CAT", found, node),
               kestrom::TFatalStoreError);
  EXPECT_THROW(kestrom::checklistnum(kestrom::treerun(rc), roots['C'], "COW"),
               kestrom::TFatalStoreError);
  EXPECT_THROW(kestrom::checkfreq(kestrom::treerun(rc), roots['A'], "ANT"),
               kestrom::TFatalStoreError);
  try {
    kestrom::addtowrdlist(kestrom::typerun(rc), roots['D'], kestrom::TShortText::of("DOG"),
                          rc.trees.typegrew);
    ADD_FAILURE() << "addtowrdlist searched a sorted store";
  } catch (const kestrom::TFatalStoreError& refused) {
    EXPECT_NE(std::string(refused.what()).find("addtowrdlist"), std::string::npos);
    EXPECT_NE(std::string(refused.what()).find("sorted"), std::string::npos);
  }

  testing_support::emptystore(rc);
  EXPECT_TRUE(rc.store.treesvalid());
  testing_support::addtype(rc, "DOG");
  EXPECT_EQ(kestrom::checkfreq(kestrom::treerun(rc), rc.trees.typeroots['D'], "DOG"), 1);
}

TEST_F(SortingTest, SpareNodeIsACopyOfTheBlankNode) {
  store({});
  kestrom::sortstore(kestrom::treerun(rc), rc.control.fileindex, kestrom::comparefreq);
  EXPECT_EQ(accesses().cachewrites, 1);  // one node: nothing to move
  EXPECT_EQ(accesses().cachereads, 0);
  TWordNode spare;
  kestrom::readnode(rc, 1, spare, "test");
  TWordNode expected = rc.store.blanknode();
  expected.nodenum = 1;
  EXPECT_EQ(std::memcmp(&spare, &expected, sizeof spare), 0);
}

// insertion_sort reads the record to insert once, then per neighbour one read and, when the
// record moves past it, two writes; an ordered stretch costs no write.
struct InsertionCase {
  std::vector<std::string> words;
  std::int64_t reads, writes;
};

TEST_F(SortingTest, InsertionSortMovesTheRecordByPairsOfWrites) {
  const InsertionCase cases[] = {
      {{"A", "B", "C", "D"}, 6, 0},
      {{"D", "C", "B", "A"}, 9, 12},
      {{"A", "C", "B"}, 4, 2},
      {{"B", "C", "A"}, 5, 4},
      {{"A"}, 0, 0},
  };
  for (const InsertionCase& c : cases) {
    std::vector<TWordNode> nodes;
    for (const std::string& w : c.words) nodes.push_back(makenode(w, 1));
    store(nodes);
    kestrom::insertion_sort(kestrom::treerun(rc), 1, nodecount(), rc.control.fileindex,
                            kestrom::comparefreq);
    const kestrom::TAccessCounts sorting = accesses();
    std::vector<std::string> sorted = c.words;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(words(), sorted);
    EXPECT_EQ(sorting.cachereads, c.reads) << c.words.front() << " " << c.words.size();
    EXPECT_EQ(sorting.cachewrites, c.writes) << c.words.front() << " " << c.words.size();
  }
}

// The store is the largest word first, then the rest ascending. The first partition leaves the
// rest as the left part, the largest of it first: with 20 nodes insertion_sort takes it
// (3 x 20 - 4 reads, 2 x 19 writes); with 21 it is partitioned once more (n + 4 reads and 3
// writes per partition of n nodes) before insertion_sort gets the remaining 20.
struct BoundaryCase {
  int nodes;
  std::int64_t reads, writes;
};

TEST_F(SortingTest, LeftPartOfTwentyGoesToInsertionSortAndOfTwentyOneIsPartitioned) {
  const BoundaryCase cases[] = {
      {21, 25 + 56, 3 + 38},
      {22, 26 + 25 + 56, 3 + 3 + 38},
  };
  for (const BoundaryCase& c : cases) {
    std::vector<TWordNode> nodes{makenode(kword(c.nodes), 1)};
    for (int k = 1; k < c.nodes; ++k) nodes.push_back(makenode(kword(k), 1));
    store(nodes);
    kestrom::quicksort(kestrom::treerun(rc), 1, nodecount(), rc.control.fileindex,
                       kestrom::comparefreq);
    EXPECT_EQ(accesses().cachereads, c.reads) << c.nodes;
    EXPECT_EQ(accesses().cachewrites, c.writes) << c.nodes;
    EXPECT_EQ(words(), storewords(1, c.nodes)) << c.nodes;
  }
}

// The sort as a plain recursion over an array, step by step as designed, counting transfers and
// logging every comparison: the store's sort must make the same ones in the same order.
struct ModelSort {
  const kestrom::TRunContext& rc;
  TSortCompare compare;
  std::vector<TWordNode> a;  // 1-based
  bool logging = true;
  kestrom::TAccessCounts counts;  // by where each node lives
  std::vector<std::pair<std::string, std::string>> log;

  int cmp(const TWordNode& x, const TWordNode& y) {
    if (logging) log.emplace_back(x.word.str(), y.word.str());
    return compare(rc.control.fileindex, x, y);
  }
  TWordNode get(int n) {
    ++(n > rc.store.memlimit() ? counts.diskreads : counts.cachereads);
    return a[static_cast<std::size_t>(n)];
  }
  void put(int n, const TWordNode& node) {
    ++(n > rc.store.memlimit() ? counts.diskwrites : counts.cachewrites);
    a[static_cast<std::size_t>(n)] = node;
  }
  void quicksort(int lo, int hi) {
    while (hi > lo) {
      TWordNode p = get(lo);
      int i = lo, j = hi;
      if (j > i) {
        do {
          TWordNode x = get(j);
          while (cmp(x, p) == 1) x = get(--j);
          put(i, get(j));
          x = get(i);
          while (j > i && cmp(x, p) != 1) x = get(++i);
          put(j, get(i));
        } while (j > i);
      }
      put(i, p);
      if (i - lo >= 21)
        quicksort(lo, i - 1);
      else
        insertion(lo, i - 1);
      lo = i + 1;
    }
  }
  void insertion(int lo, int hi) {
    for (int j = hi - 1; j >= lo; --j) {
      TWordNode x = get(j);
      for (int k = j + 1; k <= hi; ++k) {
        TWordNode y = get(k);
        if (cmp(x, y) != 1) break;
        put(k - 1, y);
        put(k, x);
      }
    }
  }
};

std::vector<std::pair<std::string, std::string>>* comparelog = nullptr;

template <TSortCompare Compare>
int logged(int files, const TWordNode& a, const TWordNode& b) {
  comparelog->emplace_back(a.word.str(), b.word.str());
  return Compare(files, a, b);
}

TEST_F(SortingTest, MakesTheComparisonsAndTransfersOfTheRecursiveSort) {
  std::mt19937 random(7);
  std::vector<TWordNode> nodes;
  for (int k = 0; k < 600; ++k) {
    std::vector<int> files(4);
    for (int& f : files) f = static_cast<int>(random() % 3);
    // Few distinct keys, so ties on the key are common; words stay unique.
    nodes.push_back(makenode(kword(static_cast<int>(random() % 100000)) + std::to_string(k),
                             static_cast<int>(random() % 5), files));
  }
  // A sorted run and a reversed run drive the recursion into long left parts.
  std::sort(nodes.begin() + 100, nodes.begin() + 200,
            [](const TWordNode& x, const TWordNode& y) { return x.typefreq > y.typefreq; });
  std::sort(nodes.begin() + 300, nodes.begin() + 400,
            [](const TWordNode& x, const TWordNode& y) { return x.typefreq < y.typefreq; });

  const std::pair<const char*, std::pair<TSortCompare, TSortCompare>> orders[] = {
      {"freq", {kestrom::comparefreq, logged<kestrom::comparefreq>}},
      {"range", {kestrom::comparerange, logged<kestrom::comparerange>}},
  };
  for (const auto& [name, compares] : orders) {
    ModelSort model{rc, compares.first, {TWordNode{}}, true, {}, {}};
    model.a.insert(model.a.end(), nodes.begin(), nodes.end());
    model.quicksort(1, static_cast<int>(nodes.size()));

    std::vector<std::pair<std::string, std::string>> log;
    comparelog = &log;
    store(nodes);
    kestrom::quicksort(kestrom::treerun(rc), 1, nodecount(), rc.control.fileindex, compares.second);
    comparelog = nullptr;

    EXPECT_TRUE(log == model.log) << name;
    EXPECT_EQ(accesses(), model.counts) << name;
    std::vector<std::string> expected;
    for (std::size_t k = 1; k < model.a.size(); ++k) expected.push_back(model.a[k].word.str());
    EXPECT_EQ(words(), expected) << name;
  }
}

// The orders of a run sort through small proxies of the records, then move each record once,
// through a scratch file when the records are more than a window holds; a stretch longer than
// the proxy limit is partitioned over whole records first. Over a store reaching into the
// overflow file, each way must move the records as the recursion over whole records does, with
// the same transfers where each node lives, also with counts and links still waiting in the
// file's index and when the stretch stops short of the file's end. Words share their first 8
// bytes or more, a few repeat, and a few differ only in a trailing byte below the letters.
TEST_F(SortingTest, SortThroughProxiesTakesTheStepsOfTheRecordSort) {
  rc.store.setmemlimit(90000);
  rc.store.reset(kestrom::kTreeFileName);
  std::mt19937 random(23);
  std::vector<TWordNode> nodes;
  for (int k = 0; k < 150000; ++k) {
    std::vector<int> files(4);
    for (int& f : files) f = static_cast<int>(random() % 3);
    const int stem = static_cast<int>(random() % 50000);
    const std::string word = k % 1000 == 0   ? "REPEATED"
                             : k % 1000 == 1 ? std::string("REP\0", 4)
                             : k % 1000 == 2 ? "REP"
                             : k % 3 == 0    ? "LONGSTEM" + std::to_string(stem)
                                             : kword(stem) + std::to_string(k);
    nodes.push_back(makenode(word, static_cast<int>(random() % 40), files));
  }
  const struct {
    const char* name;
    kestrom::TSortLimits limits;
    int unsorted;  // nodes left out at the store's end
  } ways[] = {
      {"as a run sorts", {}, 0},
      {"in windows of 1000 records", {1 << 23, 1000}, 0},
      {"partitions over records first", {65536, 65536}, 0},
      {"short of the file's last records", {}, 5000},
  };
  for (const auto& way : ways) {
    for (TSortCompare compare : {kestrom::comparefreq, kestrom::comparerange}) {
      SCOPED_TRACE(way.name);
      rc.store.reset(kestrom::kTreeFileName);
      store(nodes);
      // Tokens counted and links changed on records of the file wait in its index when the sort
      // begins, as after a scan.
      std::vector<TWordNode> now = nodes;
      for (std::int32_t n = 90001; n <= nodecount(); ++n) {
        TWordNode& node = now[static_cast<std::size_t>(n - 1)];
        if (n % 7 == 0) {
          ASSERT_TRUE(rc.store.countinplace(n, 2));
          ++node.typefreq;
          ++node.filefreq[2];
        }
        if (n % 11 == 0) {
          node.left = n % 5;
          node.right = n % 13;
          node.balance = static_cast<std::int8_t>(n % 3 - 1);
          rc.store.placelinks(n, kestrom::TNodeLinks{node.left, node.right, node.balance});
        }
      }
      const int last = nodecount() - way.unsorted;
      ModelSort model{rc, compare, {TWordNode{}}, false, {}, {}};
      model.a.insert(model.a.end(), now.begin(), now.end());
      model.quicksort(1, last);

      kestrom::quicksort(kestrom::treerun(rc), 1, last, rc.control.fileindex, compare, way.limits);

      EXPECT_GT(model.counts.diskwrites, 0);
      EXPECT_EQ(accesses(), model.counts);
      for (std::int32_t n = 1; n <= nodecount(); ++n) {
        TWordNode expected = model.a[static_cast<std::size_t>(n)];
        expected.nodenum = n;
        const TWordNode got = testing_support::storednode(rc, n);
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "node " << n;
      }
    }
  }
}

// Runs body on a thread with a small stack, so that deep recursion would overflow it.
void onsmallstack(const std::function<void()>& body) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// 200 000 nodes, the last 20 001 in the overflow file. Node 1 is the pivot of a descending run
// of 6000 words below it: the first partition makes that run the left part, whose partitions
// then leave left parts of 2 fewer nodes each, about 3000 nested left parts in all. The rest
// is shuffled, so the right parts cost n log n. (A store descending from end to end would
// need some 10^10 node reads under the first-node pivot.)
TEST_F(SortingTest, DeepLeftRecursionOverAStoreInTheOverflowFileNeedsNoDeepStack) {
  constexpr int kNodes = 200000;
  constexpr int kRun = 6000;
  std::vector<TWordNode> nodes{makenode(kword(kRun + 1), 1)};
  for (int k = kRun; k >= 1; --k) nodes.push_back(makenode(kword(k), 1));
  std::vector<int> rest(kNodes - kRun - 1);
  std::iota(rest.begin(), rest.end(), kRun + 2);
  std::shuffle(rest.begin(), rest.end(), std::mt19937(11));
  for (int k : rest) nodes.push_back(makenode(kword(k), 1));
  store(nodes);

  onsmallstack([&] {
    kestrom::quicksort(kestrom::treerun(rc), 1, nodecount(), rc.control.fileindex,
                       kestrom::comparefreq);
  });

  EXPECT_GT(accesses().diskreads, 0);
  EXPECT_GT(accesses().diskwrites, 0);
  EXPECT_EQ(words(), storewords(1, kNodes));
}

// A write of the sort's scratch file that fails (a full disk; here the file size limit) names
// that file, not only its folder.
TEST(ScratchFileTest, FailedWriteNamesTheScratchFile) {
  testing_support::ScratchDir dir;
  struct rlimit before;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  small.rlim_cur = 1 << 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    kestrom::TScratchFile scratch("./");
    const std::vector<char> bytes(1 << 17, 'x');
    scratch.write(0, bytes.data(), bytes.size());
  } catch (const common::IoError& e) {
    message = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, handler);
  EXPECT_EQ(message, "the sort's scratch file in ./: File too large");
}

}  // namespace
