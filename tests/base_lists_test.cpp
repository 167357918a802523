// Loading the base word lists into the word store: per-list counters, list numbers of the types,
// family nodes, the messages for words used twice, stop families and the list switches.
#include "kestrom/core/lists/base_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "kestrom/core/lists/stop_list.h"
#include "kestrom/core/press/run_driver.h"
#include "kestrom/core/store/family_tree.h"
#include "kestrom/core/store/word_tree.h"
#include "test_support.h"

namespace {

using kestrom::TOption;
using kestrom::TWordNode;
using testing_support::writefile;

class BaseListsTest : public ::testing::Test {
 protected:
  ~BaseListsTest() override { kestrom::closetempfiles(rc.store, rc.files); }

  void start() {
    kestrom::startrun(rc, h.boxed());
    ASSERT_FALSE(rc.control.stoprun);
  }
  // Counts every word once more in the texts, in input file slot.
  void text(int slot, std::initializer_list<const char*> words) {
    rc.control.curslot = slot;
    for (const char* w : words) {
      testing_support::addtype(rc, w);
    }
  }
  // The node of word in the tree under roots, nodenum -1 when there is none.
  TWordNode find(kestrom::TRoots& roots, const std::string& word) {
    return testing_support::findnode(rc, roots, word);
  }

  testing_support::Harness h;
  kestrom::HeadlessScreen& screen = h.screen;
  kestrom::TRunContext& rc = h.rc;
  kestrom::TPress& press = h.press;
};

TEST_F(BaseListsTest, FillsCountersTypesAndFamiliesOverTheEdgeCases) {
  const std::string dir = h.dir.path();
  writefile(dir + "BASEWRD1.txt",
            "able 5\r\n"
            "\tably\r\n"
            "\table\r\n"  // its own headword again
            "absent\r\n"  // not in the texts, members are
            "\tacting\r\n"
            "\tacts\r\n"
            "cold\r\n"  // no word of the family in the texts
            "\tcolder\r\n"
            "ghost\r\n"  // not in the texts, and a second family below shares it
            "\tghosting\r\n"
            "ghost\r\n"
            "\tghosts\r\n");
  writefile(dir + "BASEWRD2.txt",
            "act\r\n"
            "\table\r\n"  // taken by list 1
            "\tacted\r\n"
            "able\r\n"  // headword taken by list 1: the whole family is passed over
            "\tabler\r\n"
            "the\r\n"  // a stop word: the family goes to list 33
            "\tthose\r\n"
            "\tthen\r\n");
  writefile(dir + "BASEWRD3.txt", "");
  writefile(dir + "stop.txt", "the\r\n");
  screen.setoption(TOption::kUseStopList, true);
  rc.settings.stopwords = std::make_unique<std::vector<std::string>>();
  kestrom::readstoplist(rc.settings, rc.log, dir + "stop.txt");
  start();
  text(1, {"ABLE", "ABLE", "ABLY", "ACTING", "GHOSTING", "THE", "THE", "THE", "ZEBRA"});
  text(2, {"ABLE", "ACTS", "ACTS", "ACT", "ACTED", "ABLER", "GHOSTS", "THOSE", "ZEBRA"});
  ASSERT_EQ(rc.counts.othertypes, 12);
  screen.memo.clear();

  kestrom::readbaselists(kestrom::listrun(rc, h.press.lists));

  const std::vector<std::string> memo = {
      "  Reading: " + dir + "BASEWRD1.txt",
      "ERROR The word ABLE at 3 has already been used in a basewrd list! ",
      " ",
      "ERROR Serious Error in Add to Fam List!",
      " ",
      "  Reading: " + dir + "BASEWRD2.txt",
      "ERROR The word ABLE at 2 has already been used in a basewrd list! ",
      " ",
      "ERROR The headword ABLE at 4 has already been used in a basewrd list! ",
      " ",
      "  Reading: " + dir + "BASEWRD3.txt",
  };
  EXPECT_EQ(screen.memo, memo);

  struct Counters {
    int list, heads, members, types, tokens, fams;
  };
  for (Counters c :
       {Counters{1, 5, 6, 6, 9, 4}, Counters{2, 1, 1, 2, 2, 1}, Counters{3, 0, 0, 0, 0, 0},
        Counters{33, 1, 2, 2, 4, 1}, Counters{34, 0, 0, 0, 0, 0}}) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(rc.counts.listheads[c.list], c.heads);
    EXPECT_EQ(rc.counts.listmembers[c.list], c.members);
    EXPECT_EQ(rc.counts.listtypes[c.list], c.types);
    EXPECT_EQ(rc.counts.listtokens[c.list], c.tokens);
    EXPECT_EQ(rc.counts.listfams[c.list], c.fams);
  }
  // Ten types moved from off the lists into them, each counted in one list.
  int listed = 0;
  for (int k = 1; k <= kestrom::kStopList; ++k) listed += rc.counts.listtypes[k];
  EXPECT_EQ(listed, 10);
  EXPECT_EQ(rc.counts.othertypes, 2);

  struct Type {
    const char* word;
    int listnum;
  };
  for (Type t : {Type{"ABLE", 1}, Type{"ABLY", 1}, Type{"ACTING", 1}, Type{"ACTS", 1},
                 Type{"GHOSTING", 1}, Type{"GHOSTS", 1}, Type{"ACT", 2}, Type{"ACTED", 2},
                 Type{"ABLER", 34}, Type{"THE", 33}, Type{"THOSE", 33}, Type{"ZEBRA", 34}}) {
    SCOPED_TRACE(t.word);
    EXPECT_EQ(find(rc.trees.typeroots, t.word).listnum, t.listnum);
  }

  struct Family {
    const char* word;
    int typefreq, famfreq, listnum, file1, file2;
  };
  for (Family f :
       {Family{"ABLE", 3, 4, 100, 3, 1}, Family{"ABSENT", 0, 3, 100, 1, 2},
        Family{"GHOST", 0, 1, 100, 1, 0},  // the first GHOST family; the second is not inserted
        Family{"ACT", 1, 2, 200, 0, 2}, Family{"THE", 3, 4, 3300, 3, 1}}) {
    SCOPED_TRACE(f.word);
    const TWordNode node = find(rc.trees.famroots, f.word);
    ASSERT_NE(node.nodenum, -1);
    EXPECT_EQ(node.word.str(), f.word);
    EXPECT_EQ(node.typefreq, f.typefreq);
    EXPECT_EQ(node.famfreq, f.famfreq);
    EXPECT_EQ(node.listnum, f.listnum);
    EXPECT_EQ(node.famrange, 0);
    EXPECT_EQ(node.filefreq[1], f.file1);
    EXPECT_EQ(node.filefreq[2], f.file2);
    for (int k = 3; k <= kestrom::TFileFreqs::kSlots; ++k) EXPECT_EQ(node.filefreq[k], 0);
  }
  EXPECT_EQ(find(rc.trees.famroots, "COLD").nodenum, -1);
  EXPECT_EQ(rc.store.nodecount(), 12 + 5);  // the types and five family nodes
}

TEST_F(BaseListsTest, ListsOneToThreeFollowTheirSwitchesAndLaterListsAreAlwaysRead) {
  const std::string dir = h.dir.path();
  press.lists.basefilecount = 5;
  // One family per file, its headword in the texts; file 4 has another letter case on disk.
  const std::vector<std::string> files = {"BASEWRD1.txt", "BASEWRD2.txt", "BASEWRD3.txt",
                                          "basewrd4.TXT", "BASEWRD5.txt"};
  const std::vector<std::string> heads = {"ONE", "TWO", "THREE", "FOUR", "FIVE"};
  for (std::size_t k = 0; k < files.size(); ++k) writefile(dir + files[k], heads[k] + "\r\n");

  struct Case {
    std::vector<TOption> off;
    std::vector<int> read;
  };
  for (const Case& c : {Case{{}, {1, 2, 3, 4, 5}}, Case{{TOption::kBasewrd2On}, {1, 3, 4, 5}},
                        Case{{TOption::kBasewrd1On, TOption::kBasewrd3On}, {2, 4, 5}}}) {
    SCOPED_TRACE(c.read.size());
    for (TOption o : {TOption::kBasewrd1On, TOption::kBasewrd2On, TOption::kBasewrd3On})
      screen.setoption(o, true);
    for (TOption o : c.off) screen.setoption(o, false);
    start();
    for (const std::string& w : heads) text(1, {w.c_str()});
    screen.memo.clear();

    kestrom::readbaselists(kestrom::listrun(rc, h.press.lists));

    std::vector<std::string> memo;
    for (int n : c.read)
      memo.push_back("  Reading: " + dir + "BASEWRD" + std::to_string(n) + ".txt");
    EXPECT_EQ(screen.memo, memo);
    for (int n = 1; n <= 5; ++n) {
      const bool read = std::find(c.read.begin(), c.read.end(), n) != c.read.end();
      EXPECT_EQ(rc.counts.listheads[n], read ? 1 : 0) << n;
      EXPECT_EQ(find(rc.trees.typeroots, heads[n - 1]).listnum, read ? n : 34) << n;
    }
    kestrom::closetempfiles(rc.store, rc.files);
  }
}

}  // namespace
