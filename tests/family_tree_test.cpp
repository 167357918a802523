// The family tree and the lookups in the type tree.
#include "kestrom/core/store/family_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestrom/core/context/progress.h"
#include "kestrom/core/store/node_store.h"
#include "kestrom/core/store/word_tree.h"
#include "test_support.h"

namespace {

using kestrom::TWordNode;
using testing_support::Harness;
using testing_support::readfile;

using Lines = std::vector<std::string>;

// A family node as the loader builds it.
TWordNode family(const std::string& headword, std::int32_t famfreq) {
  // The file counts add up to famfreq: with 6, file 1 holds 5 and file 3 holds 1, while typefreq
  // is 3.
  TWordNode node{};
  // Number, balance and links get values that an insertion has to replace: ACT in the first test
  // goes in with 999, 1, 77 and 88 and is stored with 2, 0, 1 and 3.
  node.nodenum = 999;
  node.balance = 1;
  node.word.assign(headword);
  node.typefreq = famfreq / 2;
  node.famfreq = famfreq;
  node.listnum = 200;
  node.filefreq[1] = famfreq - 1;
  node.filefreq[3] = 1;
  node.left = 77;
  node.right = 88;
  return node;
}

class FamilyTreeTest : public ::testing::Test {
 protected:
  FamilyTreeTest() { testing_support::emptystore(h.rc); }

  // Adds a family as the loader does, which logs a headword the tree holds already.
  void addfamily(const TWordNode& node) {
    // Depth starts again at 0 for each insertion; it is the figure a fatal store error prints, as
    // the broken-link cases show.
    h.rc.control.depth = 0;
    // The first byte of the headword picks the tree, cast so that a byte above 127 can't become a
    // negative index. The root goes in as the array element itself, because an insertion can
    // change which node is the root. A false return means the headword was already there.
    if (!kestrom::addtofamlist(kestrom::treerun(h.rc),
                               h.rc.trees.famroots[static_cast<unsigned char>(node.word.chars[0])],
                               node, h.rc.trees.famgrew))
      kestrom::writeprogress(h.rc.log, kestrom::TMessageKind::kError,
                             "Serious Error in Add to Fam List!", "ERROR", 1);
  }

  void addtype(const std::string& word) { testing_support::addtype(h.rc, word); }

  TWordNode node(std::int32_t n) { return testing_support::storednode(h.rc, n); }

  std::string shape(std::int32_t n) { return testing_support::treeshape(h.rc, n); }

  Harness h;
};

TEST_F(FamilyTreeTest, ThreeFamiliesBalanceUnderTheMiddleOne) {
  for (const char* head : {"ABLE", "ACT", "ADD"}) addfamily(family(head, 6));
  // Shapes read as word:balance(left,right). ABLE goes in as node 1, ACT to its right and ADD to
  // the right of ACT, which leaves ABLE two levels too heavy; one left rotation lifts ACT. Nodes
  // keep their numbers when relinked, so the root becomes 2.
  EXPECT_EQ(shape(h.rc.trees.famroots['A']), "ACT:0(ABLE:0,ADD:0)");
  EXPECT_EQ(h.rc.trees.famroots['A'], 2);
  EXPECT_EQ(h.rc.store.nodecount(), 3);
  // Families have roots of their own: the type tree for the same letter stays empty, at -1, and no
  // type is counted.
  EXPECT_EQ(h.rc.trees.typeroots['A'], -1);
  EXPECT_EQ(h.rc.counts.newtypes, 0);
  EXPECT_EQ(h.rc.counts.othertypes, 0);

  // The node keeps what the loader put in; only number, balance and links are the tree's.
  TWordNode expected = family("ACT", 6);
  expected.nodenum = 2;
  expected.balance = 0;
  expected.left = 1;
  expected.right = 3;
  const TWordNode act = node(2);
  // All bytes are compared, so the file counts that family left at zero must come back as zero
  // too.
  EXPECT_EQ(std::memcmp(&act, &expected, sizeof act), 0);
}

TEST_F(FamilyTreeTest, DuplicateHeadwordIsLoggedAndNotInserted) {
  h.rc.files.resultsfile = std::make_unique<common::TextWriter>("results.txt");
  for (const char* head : {"ABLE", "ACT", "ADD"}) addfamily(family(head, 6));
  const std::string before = shape(h.rc.trees.famroots['A']);

  addfamily(family("ACT", 40));
  EXPECT_EQ(h.screen.memo, (Lines{"ERROR Serious Error in Add to Fam List!", " "}));
  // The writer is still open here, so its buffered text has to reach the file before it is read
  // back. The blank line after the message is a single space in the memo but empty in the file.
  h.rc.files.resultsfile->flush();
  EXPECT_EQ(readfile("results.txt"), "ERROR Serious Error in Add to Fam List!\r\n\r\n");
  EXPECT_FALSE(h.rc.trees.famgrew);
  EXPECT_EQ(h.rc.store.nodecount(), 3);
  EXPECT_EQ(shape(h.rc.trees.famroots['A']), before);
  // The refused node had 40; the stored family keeps its 6, neither replaced nor added to.
  EXPECT_EQ(node(h.rc.trees.famroots['A']).famfreq, 6);

  addfamily(family("AIM", 6));
  // Balance is right height minus left height. AIM sorts after ADD and hangs on its right, so ADD
  // and ACT both become 1 and no rotation is needed; the dot marks ADD's missing left child.
  EXPECT_EQ(shape(h.rc.trees.famroots['A']), "ACT:1(ABLE:0,ADD:1(.,AIM:0))");
  EXPECT_EQ(h.rc.store.nodecount(), 4);
  EXPECT_EQ(h.screen.memo.size(), 2u);
}

class LookupTest : public FamilyTreeTest {
 protected:
  LookupTest() {
    // Seven adds of one word make a single node with frequency 7; the words that follow are added
    // once each.
    for (int i = 0; i < 7; ++i) addtype("HOUSE");
    for (const std::string& w :
         std::vector<std::string>{"HOT", "HOUSES", "HOUR", "H", "HA", "HUT", kThirty})
      addtype(w);
  }
  // Read anew at each call, since an insertion may move the root.
  std::int32_t root() { return h.rc.trees.typeroots['H']; }

  static inline const std::string kThirty = "HIPPOPOTOMONSTROSESQUIPPEDALIA";  // 30 letters
};

struct LookupCase {
  std::string word;
  std::string type;  // the type it finds; empty when none
  // Zero when none, which is what checkfreq returns for a missing word.
  std::int32_t freq;
};

TEST_F(LookupTest, FoundAndNotFound) {
  ASSERT_EQ(kThirty.size(), 30u);
  // A match needs the whole word in the same case: a prefix, a longer word and a lower-case letter
  // all miss. Only what lies past 30 characters is ignored.
  const LookupCase cases[] = {
      {"HOUSE", "HOUSE", 7},
      {"HOT", "HOT", 1},
      {"H", "H", 1},
      {"HUT", "HUT", 1},
      {kThirty, kThirty, 1},
      {kThirty + "XXXXX", kThirty, 1},  // 35 characters: the first 30 count
      {kThirty.substr(0, 29), "", 0},
      {"HOUS", "", 0},
      {"HOUSESS", "", 0},
      {"HZ", "", 0},
      {"HOUSe", "", 0},
  };
  // Taken after the fixture's insertions, so only writes made by the lookups could change it.
  const std::int64_t writes = h.rc.store.cachewrites();
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.word);
    // Filled with marker values, and found set to true, so that the checks can tell what checklist
    // writes from what it leaves alone.
    TWordNode result{};
    result.nodenum = 5;
    result.typefreq = 99;
    result.word.assign("SENTINEL");
    bool found = true;
    kestrom::checklist(kestrom::treerun(h.rc), root(), c.word, found, result);
    // This flag tells whether a list has claimed the type, not whether the word is in the tree;
    // nodenum other than -1 tells that.
    EXPECT_FALSE(found);  // no list has claimed any type yet
    if (c.type.empty()) {
      EXPECT_EQ(result.nodenum, -1);
      EXPECT_EQ(result.typefreq, 99);  // the rest of result is left alone
      EXPECT_EQ(result.word.str(), "SENTINEL");
      EXPECT_EQ(kestrom::checklistnum(kestrom::treerun(h.rc), root(), c.word), 0);
    } else {
      EXPECT_EQ(result.word.str(), c.type);
      EXPECT_EQ(result.typefreq, c.freq);
      EXPECT_EQ(node(result.nodenum).word.str(), c.type);
      // checklistnum keeps three outcomes apart: 0 for a word not in the tree, 34 for a type no
      // list has claimed, and otherwise the list's number, as the next test shows with 2.
      EXPECT_EQ(kestrom::checklistnum(kestrom::treerun(h.rc), root(), c.word), 34);
    }
    EXPECT_EQ(kestrom::checkfreq(kestrom::treerun(h.rc), root(), c.word), c.freq);
  }
  EXPECT_EQ(h.rc.store.cachewrites(), writes);  // lookups change nothing
}

TEST_F(LookupTest, ClaimedTypeIsFound) {
  TWordNode result;
  bool found = false;
  kestrom::checklist(kestrom::treerun(h.rc), root(), "HOUSE", found, result);
  // Stops the test on a miss, since nodenum is used below as the place to write to.
  ASSERT_NE(result.nodenum, -1);
  result.listnum = 2;  // as the loader marks a type taken into list 2
  // The change was made to a local node; writing it back under its own number is what lets the
  // next lookup see it.
  kestrom::writenode(h.rc, result.nodenum, result);

  TWordNode again;
  kestrom::checklist(kestrom::treerun(h.rc), root(), "HOUSE", found, again);
  EXPECT_TRUE(found);
  EXPECT_EQ(again.listnum, 2);
  EXPECT_EQ(kestrom::checklistnum(kestrom::treerun(h.rc), root(), "HOUSE"), 2);
  EXPECT_EQ(kestrom::checkfreq(kestrom::treerun(h.rc), root(), "HOUSE"), 7);
}

TEST_F(FamilyTreeTest, LookupsInAnEmptyTree) {
  TWordNode result{};
  bool found = true;
  // A root of -1 stands for an empty tree: it counts as a miss, not as a broken link.
  kestrom::checklist(kestrom::treerun(h.rc), -1, "ANY", found, result);
  EXPECT_FALSE(found);
  EXPECT_EQ(result.nodenum, -1);
  EXPECT_EQ(kestrom::checkfreq(kestrom::treerun(h.rc), -1, "ANY"), 0);
  EXPECT_EQ(kestrom::checklistnum(kestrom::treerun(h.rc), -1, "ANY"), 0);
}

TEST(BrokenLink, NamesTheCallerAndDepth) {
  struct Case {
    const char* message;
    std::function<void(kestrom::TRunContext&)> call;
  };
  // Each case follows a link to node 5000 in an empty store. The message joins the caller's name,
  // the link and the depth without separators. Insertions have reached depth 1 by then, lookups
  // stay at 0, and checkfreq and checklistnum fail under checklist's name.
  const Case cases[] = {
      {"whereami: addtowrdlistlist_ptr: 5000depth: 1",
       [](kestrom::TRunContext& rc) {
         rc.trees.typeroots['A'] = 5000;
         kestrom::addtowrdlist(kestrom::typerun(rc), rc.trees.typeroots['A'],
                               kestrom::TShortText::of("AB"), rc.trees.typegrew);
       }},
      {"whereami: addtofamlistlist_ptr: 5000depth: 1",
       [](kestrom::TRunContext& rc) {
         rc.trees.famroots['A'] = 5000;
         kestrom::addtofamlist(kestrom::treerun(rc), rc.trees.famroots['A'], family("AB", 2),
                               rc.trees.famgrew);
       }},
      {"whereami: checklistlist_ptr: 5000depth: 0",
       [](kestrom::TRunContext& rc) {
         bool found;
         TWordNode result;
         kestrom::checklist(kestrom::treerun(rc), 5000, "AB", found, result);
       }},
      {"whereami: checklistlist_ptr: 5000depth: 0",
       [](kestrom::TRunContext& rc) { kestrom::checkfreq(kestrom::treerun(rc), 5000, "AB"); }},
      {"whereami: checklistlist_ptr: 5000depth: 0",
       [](kestrom::TRunContext& rc) { kestrom::checklistnum(kestrom::treerun(rc), 5000, "AB"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A fresh run for each case keeps a planted 5000 from reaching the next one. The roots are
    // cleared before the call, because clearing them afterwards would wipe out the link under
    // test.
    Harness run;
    run.rc.trees.typeroots.clear();
    run.rc.trees.famroots.clear();
    run.rc.store.reset(kestrom::kTreeFileName);
    run.rc.control.depth = 0;
    try {
      c.call(run.rc);
      // Reached only if the call returns normally, which would mean the bad link went unnoticed.
      ADD_FAILURE() << "no fatal error";
    } catch (const kestrom::TFatalStoreError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
