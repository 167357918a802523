// The node store: where each node number lives, the record layout of "tree.dvp", the access
// counters the store keeps itself, the searches, the fatal error of a bad read, and the overflow
// file's page cache.
#include "kestrom/core/store/node_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using kestrom::TWordNode;
using testing_support::Harness;
using testing_support::readfile;

// The word of the node made for n: "W" and the number.
std::string markword(std::int32_t n) {
  std::string word = std::to_string(n);
  word.insert(word.begin(), 'W');
  return word;
}

// A node whose every field tells which number it was made for.
TWordNode marked(std::int32_t n) {
  TWordNode node{};
  node.nodenum = 12345;  // the store must replace it
  node.balance = static_cast<std::int8_t>(n % 3 - 1);
  node.word.assign(markword(n));
  node.famrange = n % 7;
  node.typefreq = n * 3;
  node.famfreq = n + 11;
  node.listnum = n % 35;
  for (int k = 1; k <= 32; ++k) node.filefreq[k] = n ^ (k * 977);
  node.left = n - 1;
  node.right = n + 1;
  return node;
}

void expectmarked(const TWordNode& node, std::int32_t n) {
  TWordNode expected = marked(n);
  expected.nodenum = n;
  EXPECT_EQ(std::memcmp(&node, &expected, sizeof node), 0) << "node " << n;
}

// The little-endian 32-bit integer at offset.
std::int32_t int32at(const std::string& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes.at(offset + i));
  return static_cast<std::int32_t>(v);
}

class NodeStoreTest : public ::testing::Test {
 protected:
  NodeStoreTest() { h.rc.store.reset(kestrom::kTreeFileName); }

  // Creates nodes first to last, as the trees hand out numbers.
  void create(std::int32_t first, std::int32_t last) {
    for (std::int32_t n = first; n <= last; ++n) {
      h.rc.store.setnodecount(n);
      kestrom::writenode(h.rc, n, marked(n));
    }
  }

  TWordNode read(std::int32_t n) {
    TWordNode node;
    kestrom::readnode(h.rc, n, node, "test");
    return node;
  }

  Harness h;
};

TEST_F(NodeStoreTest, BlocksOf3000NodesAllocatedInOrder) {
  kestrom::TRunContext& rc = h.rc;
  create(1, 2999);
  EXPECT_EQ(rc.store.highblock(), 0);
  expectmarked(read(2999), 2999);

  create(3000, 3000);
  EXPECT_EQ(rc.store.highblock(), 1);
  expectmarked(read(3000), 3000);

  create(3001, 179999);
  EXPECT_EQ(rc.store.highblock(), 59);
  expectmarked(read(179999), 179999);
  EXPECT_EQ(rc.store.diskwrites(), 0);
  for (std::int32_t n : {1, 2999, 3000, 90000, 179999}) expectmarked(read(n), n);
}

TEST_F(NodeStoreTest, NodesAbove179999AreRecordsOfTheOverflowFile) {
  kestrom::TRunContext& rc = h.rc;
  create(1, 179999);
  create(180000, 180001);
  EXPECT_EQ(rc.store.highblock(), 59);
  EXPECT_EQ(rc.store.diskwrites(), 2);
  expectmarked(read(180000), 180000);
  expectmarked(read(180001), 180001);

  rc.store.flush();
  const std::string bytes = readfile("tree.dvp");
  ASSERT_GE(bytes.size(), 3u * 188);
  // Record 1 at offset 188 holds node 180000, record 2 at offset 376 node 180001.
  for (std::int32_t n : {180000, 180001}) {
    SCOPED_TRACE(n);
    const std::size_t at = static_cast<std::size_t>(n - 179999) * 188;
    const TWordNode m = marked(n);
    EXPECT_EQ(int32at(bytes, at + 0), n);
    EXPECT_EQ(static_cast<std::int8_t>(bytes[at + 4]), m.balance);
    const std::string word = markword(n);
    EXPECT_EQ(static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 5])), word.size());
    EXPECT_EQ(bytes.substr(at + 6, word.size()), word);
    EXPECT_EQ(int32at(bytes, at + 36), m.famrange);
    EXPECT_EQ(int32at(bytes, at + 40), m.typefreq);
    EXPECT_EQ(int32at(bytes, at + 44), m.famfreq);
    EXPECT_EQ(int32at(bytes, at + 48), m.listnum);
    EXPECT_EQ(int32at(bytes, at + 52), m.filefreq[1]);
    EXPECT_EQ(int32at(bytes, at + 52 + 31 * 4), m.filefreq[32]);
    EXPECT_EQ(int32at(bytes, at + 180), n - 1);
    EXPECT_EQ(int32at(bytes, at + 184), n + 1);
  }
}

TEST_F(NodeStoreTest, BalanceMinusOneIsStoredAsByte255) {
  create(1, 179999);
  TWordNode node = marked(180000);
  node.balance = -1;
  h.rc.store.setnodecount(180000);
  kestrom::writenode(h.rc, 180000, node);
  h.rc.store.flush();
  EXPECT_EQ(static_cast<unsigned char>(readfile("tree.dvp").at(188 + 4)), 255);
  EXPECT_EQ(read(180000).balance, -1);
}

// Counts and links changed in place on an overflow record reach it when it is read, when the
// file is flushed, and give way to a whole node written later.
TEST_F(NodeStoreTest, ChangesInPlaceReachTheOverflowRecord) {
  kestrom::TRunContext& rc = h.rc;
  kestrom::TNodeStore& store = rc.store;
  store.setmemlimit(10);
  create(1, 14);
  const kestrom::TAccessCounts before = store.counts();
  rc.control.curslot = 2;
  store.countinplace(12, 2);
  store.countinplace(12, 2);
  store.placelinks(12, kestrom::TNodeLinks{3, 14, -1});
  store.placelinks(13, kestrom::TNodeLinks{-1, 5, 1});
  store.countinplace(13, 2);
  store.placelinks(4, kestrom::TNodeLinks{7, 8, 1});
  EXPECT_TRUE(store.counts() == before);
  const kestrom::TNodeLinks links = store.peeklinks(12, "test", 0);
  EXPECT_EQ(links.left, 3);
  EXPECT_EQ(links.right, 14);
  EXPECT_EQ(links.balance, -1);

  kestrom::writenode(rc, 14, marked(99));  // a whole node replaces what waited for it
  store.placelinks(14, kestrom::TNodeLinks{1, 2, 0});
  kestrom::writenode(rc, 14, marked(98));

  struct Case {
    std::int32_t n;
    TWordNode expected;
  };
  TWordNode twelve = marked(12);
  twelve.left = 3;
  twelve.right = 14;
  twelve.balance = -1;
  twelve.typefreq += 2;
  twelve.filefreq[2] += 2;
  TWordNode thirteen = marked(13);
  thirteen.left = -1;
  thirteen.right = 5;
  thirteen.balance = 1;
  thirteen.typefreq += 1;
  thirteen.filefreq[2] += 1;
  TWordNode four = marked(4);
  four.left = 7;
  four.right = 8;
  four.balance = 1;
  const std::vector<Case> cases = {{12, twelve}, {13, thirteen}, {4, four}, {14, marked(98)}};
  rc.store.flush();
  const std::string bytes = readfile("tree.dvp");
  for (Case c : cases) {
    SCOPED_TRACE(c.n);
    c.expected.nodenum = c.n;
    if (c.n > store.memlimit()) {
      const std::size_t at = static_cast<std::size_t>(c.n - store.memlimit()) * 188;
      ASSERT_GE(bytes.size(), at + 188);
      EXPECT_EQ(std::memcmp(bytes.data() + at, &c.expected, 188), 0) << "in the file";
    }
    const TWordNode node = read(c.n);
    EXPECT_EQ(std::memcmp(&node, &c.expected, sizeof node), 0) << "read back";
  }
}

TEST_F(NodeStoreTest, UnwrittenSlotOfBlockZeroIsBlankNode) {
  create(1, 3);
  const TWordNode node = read(2500);
  EXPECT_EQ(std::memcmp(&node, &h.rc.store.blanknode(), sizeof node), 0);
  EXPECT_EQ(node.nodenum, -1);
  EXPECT_EQ(node.typefreq, 1);
  EXPECT_EQ(node.left, -1);
}

TEST_F(NodeStoreTest, CountersCountLogicalAccesses) {
  kestrom::TRunContext& rc = h.rc;
  create(1, 179999);
  const kestrom::TAccessCounts before = rc.store.counts();
  create(180000, 180000);
  for (int i = 0; i < 3; ++i) read(180000);  // the page stays cached; each read still counts
  kestrom::writenode(rc, 180000, marked(180000));
  for (std::int32_t n : {6, 7, 7, 8, 2999}) read(n);
  kestrom::writenode(rc, 7, marked(7));
  kestrom::writenode(rc, 8, marked(8));
  const kestrom::TAccessCounts counted = rc.store.counts() - before;
  EXPECT_EQ(counted.diskwrites, 2);
  EXPECT_EQ(counted.diskreads, 3);
  EXPECT_EQ(counted.cachereads, 5);
  EXPECT_EQ(counted.cachewrites, 2);
}

// The store counts its own accesses, where the node lives: the read* and write* ways in, a
// walk's counted look and pass, and a found word's path; the peek* and place* ways count none.
TEST_F(NodeStoreTest, StoreCountsItsAccessesWhereTheNodeLives) {
  kestrom::TNodeStore& store = h.rc.store;
  store.setmemlimit(10);
  create(1, 14);
  using Way = std::function<void(kestrom::TNodeStore&, std::int32_t)>;
  struct Case {
    const char* what;
    Way way;
    std::int64_t reads, writes;  // where node n lives
  };
  const kestrom::TNodeLinks links{1, 2, 0};
  kestrom::TNodeKey key;
  const Case cases[] = {
      {"readlinks", [](auto& s, auto n) { s.readlinks(n, "test", 0); }, 1, 0},
      {"writelinks", [&](auto& s, auto n) { s.writelinks(n, links); }, 0, 1},
      {"peeklinks", [](auto& s, auto n) { s.peeklinks(n, "test", 0); }, 0, 0},
      {"placelinks", [&](auto& s, auto n) { s.placelinks(n, links); }, 0, 0},
      {"counted readkey",
       [&](auto& s, auto n) { s.readkey(n, key, kestrom::TAccess::kCounted, "test", 0); }, 1, 0},
      {"quiet readkey",
       [&](auto& s, auto n) { s.readkey(n, key, kestrom::TAccess::kQuiet, "test", 0); }, 0, 0},
      {"counted passby", [](auto& s, auto n) { s.passby(n, kestrom::TAccess::kCounted); }, 1, 0},
      {"quiet passby", [](auto& s, auto n) { s.passby(n, kestrom::TAccess::kQuiet); }, 0, 0},
      {"countinplace", [](auto& s, auto n) { s.countinplace(n, 2); }, 0, 0},
  };
  for (const Case& c : cases) {
    for (std::int32_t n : {5, 12}) {
      SCOPED_TRACE(std::string(c.what) + " of node " + std::to_string(n));
      const kestrom::TAccessCounts before = store.counts();
      c.way(store, n);
      const kestrom::TAccessCounts counted = store.counts() - before;
      const bool disk = n > store.memlimit();
      EXPECT_EQ(counted, (kestrom::TAccessCounts{disk ? 0 : c.reads, disk ? 0 : c.writes,
                                                 disk ? c.reads : 0, disk ? c.writes : 0}));
    }
  }

  // A found word counts the path that found it, each node read and written back once, whatever
  // node holds the word; a full count changes and counts nothing.
  const std::int32_t had = read(12).typefreq;
  const kestrom::TAccessCounts before = store.counts();
  ASSERT_TRUE(store.addfound(12, 2, kestrom::TStorePath{3, 2}));
  EXPECT_EQ(store.counts() - before, (kestrom::TAccessCounts{3, 3, 2, 2}));
  EXPECT_EQ(read(12).typefreq, had + 1);
  TWordNode full = marked(6);
  full.typefreq = kestrom::kMaxNodeCount;
  kestrom::writenode(h.rc, 6, full);
  const kestrom::TAccessCounts beforefull = store.counts();
  EXPECT_FALSE(store.addfound(6, 2, kestrom::TStorePath{3, 2}));
  EXPECT_EQ(store.counts() - beforefull, kestrom::TAccessCounts{});
}

// A search a step at a time, as the type tree's batches run it, ends where a descent node by
// node ends, found or not, with the same path, in memory and in the overflow file; neither
// counts an access.
TEST_F(NodeStoreTest, SearchByStepsEndsWhereTheDescentEnds) {
  kestrom::TRunContext& rc = h.rc;
  testing_support::emptystore(rc);
  rc.store.setmemlimit(6);
  const std::vector<std::string> words = {"MOON", "MOTH", "MAP",  "MILK", "MUD", "MOST",
                                          "MOSS", "MAST", "MEAL", "MYTH", "MINT"};
  for (const std::string& word : words) testing_support::addtype(rc, word);
  ASSERT_GT(rc.store.nodecount(), rc.store.memlimit());
  const std::int32_t root = rc.trees.typeroots['M'];
  const kestrom::TAccessCounts before = rc.store.counts();
  for (const char* text : {"MOON", "MINT", "MYTH", "MAP", "MOSSY", "MA", "MZZ", "MOTHS"}) {
    SCOPED_TRACE(text);
    const kestrom::TShortText word = kestrom::TShortText::of(text);
    const std::uint64_t prefix = kestrom::wordprefix(word.view());
    std::int32_t found = -1;
    kestrom::TStorePath path;
    for (std::int32_t n = root; n != -1;) {
      int order;
      std::int32_t left, right;
      ASSERT_TRUE(rc.store.descend(n, word, prefix, path, order, left, right));
      if (order == 0) {
        found = n;
        break;
      }
      n = order > 0 ? left : right;
    }
    kestrom::TWordSearch s;
    rc.store.startsearch(s, root, word);
    while (rc.store.searchstep(s, word, 1)) {
    }
    EXPECT_EQ(s.found ? s.n : -1, found);
    EXPECT_EQ(s.path.memory, path.memory);
    EXPECT_EQ(s.path.disk, path.disk);
    EXPECT_EQ(found != -1, std::find(words.begin(), words.end(), text) != words.end());
  }
  EXPECT_EQ(rc.store.counts(), before);
}

struct BadRead {
  std::int32_t n;
  std::int32_t nodecount;
  int depth;
  const char* whereami;
  const char* message;
};

const BadRead kBadReads[] = {
    {-1, 10, 0, "addtowrdlist", "whereami: addtowrdlistlist_ptr: -1depth: 0"},
    {3000, 10, 4, "checklist", "whereami: checklistlist_ptr: 3000depth: 4"},
    {179999, 179999, 2, "quicksort", "whereami: quicksortlist_ptr: 179999depth: 2"},
    {180002, 180001, 17, "addtofamlist", "whereami: addtofamlistlist_ptr: 180002depth: 17"},
};

TEST(NodeStore, BadReadStopsNamingWhereAndDepth) {
  for (const BadRead& c : kBadReads) {
    SCOPED_TRACE(c.message);
    Harness run;
    run.rc.store.reset(kestrom::kTreeFileName);
    run.rc.store.setnodecount(c.nodecount);
    run.rc.control.depth = c.depth;
    TWordNode node;
    try {
      kestrom::readnode(run.rc, c.n, node, c.whereami);
      ADD_FAILURE() << "no fatal error";
    } catch (const kestrom::TFatalStoreError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_TRUE(run.screen.memo.empty());  // logging it is the run driver's business
  }
}

TEST_F(NodeStoreTest, OverflowPagesSurviveEvictionInAnyOrder) {
  using kestrom::TreeFile;
  kestrom::TRunContext& rc = h.rc;
  // A few records on each of three times as many pages as the cache holds frames, so that
  // nearly every access evicts a page and dirty pages are written back.
  const std::int64_t pages = 3 * TreeFile::kFrames;
  std::vector<std::int32_t> numbers;
  for (std::int64_t page = 0; page < pages; ++page)
    for (std::int64_t slot : {1, TreeFile::kPageRecords / 2, TreeFile::kPageRecords - 1}) {
      const std::int64_t record = page * TreeFile::kPageRecords + slot;
      numbers.push_back(static_cast<std::int32_t>(rc.store.memlimit() + record));
    }
  rc.store.setnodecount(numbers.back());
  std::mt19937 rng(20240611);

  std::shuffle(numbers.begin(), numbers.end(), rng);
  for (std::int32_t n : numbers) kestrom::writenode(rc, n, marked(n));

  // Overwrite half of them, again in random order, after their pages have been evicted.
  std::shuffle(numbers.begin(), numbers.end(), rng);
  std::vector<bool> overwritten(static_cast<std::size_t>(rc.store.nodecount()) + 1, false);
  for (std::size_t i = 0; i < numbers.size() / 2; ++i) {
    kestrom::writenode(rc, numbers[i], marked(numbers[i] + 1));
    overwritten[static_cast<std::size_t>(numbers[i])] = true;
  }
  auto madefor = [&](std::int32_t n) {
    return overwritten[static_cast<std::size_t>(n)] ? n + 1 : n;
  };

  std::shuffle(numbers.begin(), numbers.end(), rng);
  for (std::int32_t n : numbers) {
    TWordNode node;
    kestrom::readnode(rc, n, node, "test");
    TWordNode expected = marked(madefor(n));
    expected.nodenum = n;
    ASSERT_EQ(std::memcmp(&node, &expected, sizeof node), 0) << "node " << n;
  }
  EXPECT_EQ(rc.store.diskreads(), static_cast<std::int64_t>(numbers.size()));
  EXPECT_EQ(rc.store.diskwrites(), static_cast<std::int64_t>(numbers.size() + numbers.size() / 2));

  // After a flush the file holds what was written last.
  rc.store.flush();
  const std::string bytes = readfile("tree.dvp");
  for (std::size_t i = 0; i < numbers.size(); i += 97) {
    const std::int32_t n = numbers[i];
    const std::size_t at = static_cast<std::size_t>(n - rc.store.memlimit()) * 188;
    EXPECT_EQ(int32at(bytes, at), n);
    EXPECT_EQ(int32at(bytes, at + 40), madefor(n) * 3);
  }
}

}  // namespace
