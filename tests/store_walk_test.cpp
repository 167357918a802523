// The walks over the rows of a store, with no run around it: a tree built by the type tree's
// insertion from the store and its own small context, walked in word order and in node order.
#include "kestrom/core/store/store_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrom/core/store/word_tree.h"
#include "test_support.h"

namespace {

// A bare store of a few types counted in two file slots, two of its nodes in the overflow file.
struct BareStore {
  BareStore() {
    store.setmemlimit(3);
    store.reset(kestrom::kTreeFileName);
    trees.typeroots.clear();
    trees.famroots.clear();
    const struct {
      const char* word;
      int slot;
    } tokens[] = {{"BUG", 1}, {"BAT", 1}, {"BEE", 2}, {"BAT", 2},
                  {"BOX", 1}, {"BIN", 2}, {"BUG", 1}, {"BAT", 1}};
    for (const auto& token : tokens) {
      slot = token.slot;
      depth = 0;
      kestrom::addtowrdlist(run, trees.typeroots['B'], kestrom::TShortText::of(token.word),
                            trees.typegrew);
    }
  }

  kestrom::TWalkRun walk(bool alphabetical) {
    return kestrom::TWalkRun{.store = store,
                             .trees = trees,
                             .depth = 0,
                             .files = 2,
                             .oneslot = false,
                             .alphabetical = alphabetical};
  }

  testing_support::ScratchDir dir;
  kestrom::TNodeStore store;
  kestrom::TTrees trees;
  int depth = 0;
  int slot = 1;
  std::int32_t newtypes = 0;
  std::int32_t othertypes = 0;
  kestrom::TTypeRun run{{store, depth}, slot, newtypes, othertypes};
};

// Each row as word, tokens and range.
std::string rowtext(const kestrom::TWordNode& node, int range) {
  return node.word.str() + " " + std::to_string(node.typefreq) + " " + std::to_string(range);
}

// Both orders give the rows of the types in no list, alphabetically through the tree or by node
// number as the nodes were made; a counted walk reads each node once, where it lives, and a
// quiet one counts nothing.
TEST(StoreWalkTest, RowsAndReadsOfABareStore) {
  struct Case {
    bool alphabetical;
    kestrom::TAccess access;
    std::vector<std::string> rows;
    kestrom::TAccessCounts reads;
  };
  const std::vector<std::string> inwordorder = {"BAT 3 2", "BEE 1 1", "BIN 1 1", "BOX 1 1",
                                                "BUG 2 1"};
  const std::vector<std::string> innodeorder = {"BUG 2 1", "BAT 3 2", "BEE 1 1", "BOX 1 1",
                                                "BIN 1 1"};
  const Case cases[] = {
      {true, kestrom::TAccess::kCounted, inwordorder, {3, 0, 2, 0}},
      {true, kestrom::TAccess::kQuiet, inwordorder, {}},
      {false, kestrom::TAccess::kCounted, innodeorder, {3, 0, 2, 0}},
      {false, kestrom::TAccess::kQuiet, innodeorder, {}},
  };
  BareStore bare;
  ASSERT_EQ(bare.newtypes, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.alphabetical ? "word order, " : "node order, ") +
                 (c.access == kestrom::TAccess::kCounted ? "counted" : "quiet"));
    std::vector<std::string> rows;
    const kestrom::TAccessCounts before = bare.store.counts();
    kestrom::walksection(
        bare.walk(c.alphabetical), kestrom::kNoList, c.access,
        [&](const kestrom::TWordNode& node, int range) { rows.push_back(rowtext(node, range)); });
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(bare.store.counts() - before, c.reads);
  }
}

}  // namespace
