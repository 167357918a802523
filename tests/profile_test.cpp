// The profile of a run: its figures are those the results file shows, per file as well as for the
// run, and computing it or walking its rows quietly leaves the run as it is.
#include "kestrom/core/report/profile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/aligned_number.h"
#include "kestrom/core/lists/stop_list.h"
#include "kestrom/core/press/run_driver.h"
#include "kestrom/core/report/report.h"
#include "test_support.h"

namespace {

using kestrom::TOption;
using testing_support::fixture;
using testing_support::readfile;

// The line of text that starts with head; empty when there is none.
std::string linestarting(const std::string& text, const std::string& head) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with(head)) return line;
  return "";
}

// Runs over the texts of the "three" fixture with three base lists and a stop list, and keeps
// the profile the run ends with.
struct ProfiledRun {
  testing_support::Harness h;
  std::optional<kestrom::TProfile> profile;

  void copyfixture() {
    for (const auto& entry : std::filesystem::directory_iterator(fixture("report/three")))
      std::filesystem::copy_file(entry.path(), h.dir.path() + entry.path().filename().string());
  }
  void run(const std::vector<std::string>& texts, const kestrom::TProfileWriter& also = {}) {
    h.press.lists.progdir = "./";
    h.press.lists.basefilecount = 3;
    h.rc.settings.resultsname = "out.txt";
    h.press.texts = texts;
    h.screen.setoption(TOption::kUseStopList, true);
    kestrom::UseStopListClick(h.rc.settings, h.rc.screen, h.rc.log, std::string("stop.txt"));
    h.press.profilewriters.push_back([this](kestrom::TRunContext&, const kestrom::TPress&,
                                            const kestrom::TProfile& p) { profile = p; });
    if (also) h.press.profilewriters.push_back(also);
    h.run();
    ASSERT_FALSE(h.rc.control.stoprun);
    ASSERT_TRUE(profile.has_value());
  }
};

// The counters a run ends with give the profile the run wrote, tables of ranges included.
TEST(ProfileTest, FiguresAreThoseOfTheResultsFile) {
  ProfiledRun r;
  r.copyfixture();
  r.run({"a.txt", "b.txt"});
  const kestrom::TProfile& profile = *r.profile;
  const std::string results = readfile("out.txt");

  const char* names[] = {"one", "two", "three"};
  ASSERT_EQ(profile.lists, 3);
  std::int64_t listed = 0;
  for (int k = 1; k <= 3; ++k) {
    const kestrom::TListProfile& list = profile.perlist[static_cast<std::size_t>(k)];
    const std::string line = linestarting(results, std::string(names[k - 1]) + " ");
    int tokens = -1, types = -1, families = -1;
    ASSERT_EQ(std::sscanf(line.c_str() + 23, "%d/%*f %d/%*f %d", &tokens, &types, &families), 3)
        << line;
    EXPECT_EQ(tokens, list.tokens) << k;
    EXPECT_EQ(types, list.types) << k;
    EXPECT_EQ(families, list.families) << k;
    EXPECT_GT(list.tokens, 0) << k;

    const std::string file = "Number of BASEWRD" + std::to_string(k) + ".txt";
    EXPECT_EQ(linestarting(results, " " + file),
              " " + file + " types: " + std::to_string(list.entries) + "  " + file +
                  " families: " + std::to_string(list.headwords) + "\r");
    listed += list.tokens;
  }

  int othertokens = -1, othertypes = -1;
  const std::string others = linestarting(results, "not in the lists");
  ASSERT_EQ(std::sscanf(others.c_str() + 23, "%d/%*f %d", &othertokens, &othertypes), 2);
  EXPECT_EQ(othertokens, profile.othertokens);
  EXPECT_EQ(othertypes, profile.othertypes);

  int totaltokens = -1, totaltypes = -1, totalfams = -1;
  const std::string total = linestarting(results, "Total ");
  ASSERT_EQ(std::sscanf(total.c_str() + 23, "%d %d %d", &totaltokens, &totaltypes, &totalfams), 3);
  EXPECT_EQ(totaltokens, profile.totaltokens);
  EXPECT_EQ(totaltypes, profile.totaltypes);
  EXPECT_EQ(totalfams, profile.totalfams);
  EXPECT_EQ(profile.totaltokens, listed + profile.othertokens);

  EXPECT_EQ(std::stoll(linestarting(results, "Total Number of words, ").substr(38)),
            profile.totaltokens);

  // The tables print the profile's figures: every range that holds rows, and no other.
  for (const auto& [title, table] : {std::pair{"Table of Ranges: Types", profile.typesbyrange},
                                     std::pair{"Table of Ranges: Families", profile.famsbyrange}}) {
    std::string block = std::string(title) + "\r\n\r\n";
    for (int range = 1; range <= 2; ++range)
      if (table[static_cast<std::size_t>(range)] > 0)
        block += common::rightaligned(table[static_cast<std::size_t>(range)], 6) +
                 "\tWords appear in  " + std::to_string(range) + " input files\r\n";
    EXPECT_NE(results.find(block + "\r\n"), std::string::npos) << block;
    EXPECT_GT(table[1] + table[2], 0) << title;
  }
}

// Each file's tokens per list are those of a run over that file alone; together they make the
// run's figures.
TEST(ProfileTest, PerFileFiguresAreThoseOfEachFileAlone) {
  ProfiledRun both;
  both.copyfixture();
  both.run({"a.txt", "b.txt"});
  const kestrom::TProfile& profile = *both.profile;
  ASSERT_EQ(profile.perfile.size(), 2U);

  std::int64_t othertokens = 0;
  std::array<std::int64_t, kestrom::kMaxBaseLists + 1> listtokens{};
  const char* texts[] = {"a.txt", "b.txt"};
  for (std::size_t f = 0; f < 2; ++f) {
    ProfiledRun alone;
    alone.copyfixture();
    alone.run({texts[f]});
    const kestrom::TProfile& single = *alone.profile;
    const kestrom::TFileProfile& file = profile.perfile[f];
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(file.listtokens[static_cast<std::size_t>(k)],
                single.perlist[static_cast<std::size_t>(k)].tokens)
          << texts[f] << " list " << k;
      listtokens[static_cast<std::size_t>(k)] += file.listtokens[static_cast<std::size_t>(k)];
    }
    EXPECT_EQ(file.othertokens, single.othertokens) << texts[f];
    EXPECT_EQ(file.tokens, single.totaltokens) << texts[f];
    EXPECT_EQ(file.types, single.totaltypes) << texts[f];
    ASSERT_EQ(single.perfile.size(), 1U);
    EXPECT_EQ(single.perfile[0].tokens, single.totaltokens) << texts[f];
    othertokens += file.othertokens;
  }
  for (int k = 1; k <= 3; ++k)
    EXPECT_EQ(listtokens[static_cast<std::size_t>(k)],
              profile.perlist[static_cast<std::size_t>(k)].tokens)
        << k;
  EXPECT_EQ(othertokens, profile.othertokens);
}

// The words in no list most frequent first, equal counts in word order, with the number of texts
// each occurs in; the proper nouns found are left out, and a word that is in a list never shows.
TEST(ProfileTest, MostFrequentUnlistedWords) {
  struct Case {
    bool names;
    std::size_t n;
    std::vector<std::string> expected;  // "WORD TOKENS TEXTS"
  };
  const Case cases[] = {
      {true, 3, {"BETA 3 2", "ALPHA 2 1", "ZETA 2 1"}},
      {true, 10, {"BETA 3 2", "ALPHA 2 1", "ZETA 2 1", "GAMMA 1 1"}},
      {false, 2, {"BETA 3 2", "OKAFOR 3 2"}},
      {true, 0, {}},
  };
  for (const Case& c : cases) {
    testing_support::Harness h;
    testing_support::writefile("BASEWRD1.txt", "THE\r\n");
    testing_support::writefile("a.txt", "Zeta zeta, Okafor, alpha. Alpha beta Okafor.\n");
    testing_support::writefile("b.txt", "The beta beta gamma Okafor.\n");
    h.press.lists.basefilecount = 1;
    h.rc.settings.resultsname = "out.txt";
    h.press.lists.detectnames = c.names;
    h.press.texts = {"a.txt", "b.txt"};
    std::vector<std::string> got;
    h.press.profilewriters.push_back(
        [&got, &c](kestrom::TRunContext& rc, const kestrom::TPress&, const kestrom::TProfile&) {
          for (const kestrom::TUnlistedWord& w :
               kestrom::mostfrequentunlisted(kestrom::walkrun(rc), rc.names, c.n))
            got.push_back(w.word + " " + std::to_string(w.tokens) + " " + std::to_string(w.range));
        });
    h.run();
    EXPECT_EQ(got, c.expected) << "names " << c.names << ", n " << c.n;
  }
}

// A quiet walk gives the rows of each section as the results file lists them, in every order and
// with the nodes in the overflow file, and neither it nor the profile counts an access.
struct WalkCase {
  TOption order;
  std::int32_t memlimit;
};

std::ostream& operator<<(std::ostream& os, const WalkCase& c) {
  return os << "order " << static_cast<int>(c.order) << ", memlimit " << c.memlimit;
}

class ProfileWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ProfileWalkTest, QuietWalkGivesTheListedRowsAndCountsNothing) {
  ProfiledRun r;
  r.copyfixture();
  std::ofstream(r.h.dir.path() + "c.txt") << "The rug, a dog.\r\n";
  for (TOption box : {TOption::kSortByAlpha, TOption::kSortByFreq, TOption::kSortByRange})
    r.h.screen.setoption(box, box == GetParam().order);
  r.h.rc.store.setmemlimit(GetParam().memlimit);

  std::vector<std::string> rows;
  kestrom::TRangeTable types{}, families{};
  bool unchanged = false, again = false;
  r.run({"a.txt", "b.txt", "c.txt"}, [&](kestrom::TRunContext& rc, const kestrom::TPress& press,
                                         const kestrom::TProfile& profile) {
    const kestrom::TAccessCounts before = rc.store.counts();
    for (int list : kestrom::listsections(press.lists, rc.options))
      kestrom::walksection(kestrom::walkrun(rc), list, kestrom::TAccess::kQuiet,
                           [&](const kestrom::TWordNode& node, int range) {
                             rows.push_back(node.word.str());
                             ++(list >= 100 ? families : types)[static_cast<std::size_t>(range)];
                           });
    again = kestrom::computeprofile(kestrom::walkrun(rc), kestrom::reportrun(rc, press.lists),
                                    rc.counts)
                .typesbyrange == profile.typesbyrange;
    unchanged = rc.store.counts() == before;
  });
  const kestrom::TProfile& profile = *r.profile;
  EXPECT_TRUE(unchanged);
  EXPECT_TRUE(again);
  EXPECT_EQ(types, profile.typesbyrange);
  EXPECT_EQ(families, profile.famsbyrange);

  // The rows come in the order of the results file's sections.
  const std::string results = readfile("out.txt");
  std::size_t at = 0;
  for (const std::string& word : rows) {
    at = results.find("\n" + word + " ", at);
    ASSERT_NE(at, std::string::npos) << word;
    ++at;
  }
  EXPECT_GT(rows.size(), 5U);
}

INSTANTIATE_TEST_SUITE_P(Orders, ProfileWalkTest,
                         ::testing::Values(WalkCase{TOption::kSortByAlpha, kestrom::kMemLimit},
                                           WalkCase{TOption::kSortByAlpha, 2},
                                           WalkCase{TOption::kSortByFreq, kestrom::kMemLimit},
                                           WalkCase{TOption::kSortByFreq, 2},
                                           WalkCase{TOption::kSortByRange, 2}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                           const char* order = info.param.order == TOption::kSortByAlpha  ? "Alpha"
                                               : info.param.order == TOption::kSortByFreq ? "Freq"
                                                                                          : "Range";
                           return std::string(order) +
                                  (info.param.memlimit == 2 ? "Overflow" : "InMemory");
                         });

}  // namespace

namespace {

// Cumulative coverage worked by hand: the share lists 1..k cover together, and the smallest k
// that reaches 95 % and 98 %, with stop words out of the totals.
struct CoverageCase {
  const char* name;
  const char* text;
  const char* stop;  // the stop file, or nullptr
  std::vector<double> percent;
  int reach95, reach98;
};

std::ostream& operator<<(std::ostream& os, const CoverageCase& c) { return os << c.name; }

class CoverageTest : public ::testing::TestWithParam<CoverageCase> {};

TEST_P(CoverageTest, WorkedByHand) {
  const CoverageCase& c = GetParam();
  testing_support::Harness h;
  std::ofstream(h.dir.path() + "BASEWRD1.txt") << "THE\r\n\tA\r\n";
  std::ofstream(h.dir.path() + "BASEWRD2.txt") << "CAT\r\n";
  std::ofstream(h.dir.path() + "BASEWRD3.txt") << "DOG\r\n";
  std::ofstream(h.dir.path() + "t.txt") << c.text;
  h.press.lists.progdir = "./";
  h.press.lists.basefilecount = 3;
  h.rc.settings.resultsname = "out.txt";
  h.press.texts = {"t.txt"};
  if (c.stop) {
    std::ofstream(h.dir.path() + "stop.txt") << c.stop;
    h.screen.setoption(TOption::kUseStopList, true);
    kestrom::UseStopListClick(h.rc.settings, h.rc.screen, h.rc.log, std::string("stop.txt"));
  }
  std::optional<kestrom::TProfile> profile;
  h.press.profilewriters.push_back([&profile](kestrom::TRunContext&, const kestrom::TPress&,
                                              const kestrom::TProfile& p) { profile = p; });
  h.run();
  ASSERT_TRUE(profile.has_value());

  for (const kestrom::TCoverage& coverage :
       {kestrom::runcoverage(*profile), kestrom::filecoverage(*profile, 0)}) {
    ASSERT_EQ(coverage.percent.size(), c.percent.size());
    for (std::size_t k = 0; k < c.percent.size(); ++k)
      EXPECT_NEAR(coverage.percent[k], c.percent[k], 1e-9) << "lists 1.." << k + 1;
    EXPECT_EQ(coverage.reach95, c.reach95);
    EXPECT_EQ(coverage.reach98, c.reach98);
  }
}

// 20 tokens: the 19 of list 1 make exactly 95 %, the cat the other 5 %.
const char* const kNineteen = "the a the a the a the a the a the a the a the a the a the cat\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, CoverageTest,
    ::testing::Values(
        CoverageCase{"ExactThresholds", kNineteen, nullptr, {95.0, 100.0, 100.0}, 1, 2},
        // The zebras would keep coverage under 95 %; as stop words they count for nothing.
        CoverageCase{
            "StopWordsOutOfTheTotals",
            "the a the a the a the a the a the a the a the a the a the cat zebra zebra\r\n",
            "ZEBRA\r\n",
            {95.0, 100.0, 100.0},
            1,
            2},
        CoverageCase{
            "NotReached",
            "the a the a the a the a the a the a the a the a the a the cat zebra zebra\r\n",
            nullptr,
            {19.0 / 22 * 100, 20.0 / 22 * 100, 20.0 / 22 * 100},
            0,
            0},
        CoverageCase{"ThirdList", "the cat dog dog\r\n", nullptr, {25.0, 50.0, 100.0}, 3, 3},
        CoverageCase{"NoTokens", "The the.\r\n", "THE\r\n", {0.0, 0.0, 0.0}, 0, 0}),
    [](const ::testing::TestParamInfo<CoverageCase>& info) { return info.param.name; });

// About 3000 types under K and a few under B, the nodes above number 1000 in the overflow file:
// every third a type of list 1, every seventh a family of list 1 (100), the rest of no list.
struct WalkedStore {
  testing_support::Harness h;
  std::map<std::string, kestrom::TWordNode> nodes;  // by word

  WalkedStore() {
    testing_support::emptystore(h.rc);
    h.rc.store.setmemlimit(1000);
    for (int i = 0; i < 3000; ++i) {
      std::string word = "K";
      for (int k = 0, v = i * 7919 % 17576; k < 3; ++k, v /= 26)
        word += static_cast<char>('A' + v % 26);
      testing_support::addtype(h.rc, word);
    }
    for (const char* word : {"BAT", "BEE", "BOA", "BUG", "BAA"})
      testing_support::addtype(h.rc, word);
    for (std::int32_t n = 1; n <= h.rc.store.nodecount(); ++n) {
      kestrom::TWordNode node;
      h.rc.store.fetchnode(n, node, "test", 0);
      node.listnum = n % 7 == 0 ? 100 : n % 3 == 0 ? 1 : kestrom::kNoList;
      node.famfreq = node.listnum == 100 ? n : 0;
      h.rc.store.placenode(n, node);
      node.nodenum = n;
      nodes[node.word.str()] = node;
    }
  }
  std::int32_t root(char c) { return h.rc.trees.typeroots[static_cast<unsigned char>(c)]; }
};

std::string rowtext(const kestrom::TWordNode& node) {
  return node.word.str() + " " + std::to_string(node.listnum) + " " +
         std::to_string(node.typefreq) + " " + std::to_string(node.famfreq);
}

// The rows of list under the tree of letter c as the walk must give them: in word order, those
// with a count; and the reads that walk counts: one for each node of the tree, where it lives.
std::vector<std::string> expectedrows(const WalkedStore& s, char c, int list) {
  std::vector<std::string> rows;
  for (const auto& [word, node] : s.nodes)
    if (word[0] == c && node.listnum == list && (list >= 100 ? node.famfreq : node.typefreq) > 0)
      rows.push_back(rowtext(node));
  return rows;
}

kestrom::TAccessCounts expectedreads(const WalkedStore& s, char c) {
  kestrom::TAccessCounts reads;
  for (const auto& [word, node] : s.nodes)
    if (word[0] == c) ++(node.nodenum > 1000 ? reads.diskreads : reads.cachereads);
  return reads;
}

struct TreeWalkCase {
  char letter;
  int list;
  kestrom::TAccess access;
};

std::ostream& operator<<(std::ostream& os, const TreeWalkCase& c) {
  return os << c.letter << " list " << c.list
            << (c.access == kestrom::TAccess::kCounted ? " counted" : " quiet");
}

class TreeWalkTest : public ::testing::TestWithParam<TreeWalkCase> {};

// A walk over a tree deep enough to be walked in parts side by side, partly in the overflow
// file, gives the rows of its list in word order and counts one read per node of the tree.
TEST_P(TreeWalkTest, GivesTheRowsInWordOrderAndCountsEveryNode) {
  WalkedStore s;
  const TreeWalkCase c = GetParam();
  std::vector<std::string> rows;
  const kestrom::TAccessCounts before = s.h.rc.store.counts();
  kestrom::walktree(kestrom::walkrun(s.h.rc), s.root(c.letter), c.list, c.access,
                    [&](const kestrom::TWordNode& node, int) { rows.push_back(rowtext(node)); });
  EXPECT_EQ(rows, expectedrows(s, c.letter, c.list));
  EXPECT_EQ(s.h.rc.store.counts() - before, c.access == kestrom::TAccess::kCounted
                                                ? expectedreads(s, c.letter)
                                                : kestrom::TAccessCounts{});
}

INSTANTIATE_TEST_SUITE_P(
    Trees, TreeWalkTest,
    ::testing::Values(TreeWalkCase{'K', kestrom::kNoList, kestrom::TAccess::kCounted},
                      TreeWalkCase{'K', 1, kestrom::TAccess::kCounted},
                      TreeWalkCase{'K', 100, kestrom::TAccess::kCounted},
                      TreeWalkCase{'K', kestrom::kNoList, kestrom::TAccess::kQuiet},
                      TreeWalkCase{'B', kestrom::kNoList, kestrom::TAccess::kCounted},
                      TreeWalkCase{'B', 1, kestrom::TAccess::kQuiet}));

// A link to no stored node ends the walk with the fatal error naming it, after the rows that come
// before it in word order, whether the link is near the root or deep in the tree.
TEST(TreeWalkFault, BrokenLinkGivesTheRowsBeforeItThenTheError) {
  struct Break {
    const char* what;
    bool leaf;       // a leaf's right link, else the root's left link
    bool firstleaf;  // the leaf with the smallest word, else one in the middle
    std::int32_t link;
    kestrom::TAccess access;
  };
  const Break breaks[] = {
      {"root", false, false, 99999, kestrom::TAccess::kCounted},
      {"first leaf", true, true, 99999, kestrom::TAccess::kCounted},
      {"middle leaf", true, false, -7, kestrom::TAccess::kCounted},
      {"middle leaf, quiet", true, false, 99999, kestrom::TAccess::kQuiet},
  };
  for (const Break& b : breaks) {
    SCOPED_TRACE(b.what);
    WalkedStore s;
    kestrom::TRunContext& rc = s.h.rc;
    std::int32_t n = s.root('K');
    std::string last;  // the last word before the broken link; none for the root's left link
    if (b.leaf) {
      // A tree of 3000 nodes has its leaves at depth 10 and more.
      std::vector<const kestrom::TWordNode*> leaves;
      for (const auto& [word, node] : s.nodes)
        if (word[0] == 'K' && node.left == -1 && node.right == -1) leaves.push_back(&node);
      const kestrom::TWordNode& leaf = *leaves[b.firstleaf ? 0 : leaves.size() / 2];
      n = leaf.nodenum;
      last = leaf.word.str();
    }
    const kestrom::TNodeLinks links = rc.store.peeklinks(n, "test", 0);
    rc.store.placelinks(n, b.leaf ? kestrom::TNodeLinks{links.left, b.link, links.balance}
                                  : kestrom::TNodeLinks{b.link, links.right, links.balance});
    std::vector<std::string> expected;
    for (const std::string& row : expectedrows(s, 'K', kestrom::kNoList))
      if (row.substr(0, 4) <= last) expected.push_back(row);

    rc.control.depth = 0;
    std::vector<std::string> rows;
    std::string what;
    try {
      kestrom::walktree(
          kestrom::walkrun(rc), s.root('K'), kestrom::kNoList, b.access,
          [&](const kestrom::TWordNode& node, int) { rows.push_back(rowtext(node)); });
      ADD_FAILURE() << "no fatal error";
    } catch (const kestrom::TFatalStoreError& e) {
      what = e.what();
    }
    EXPECT_EQ(what, "whereami: writetypelistlist_ptr: " + std::to_string(b.link) + "depth: 0");
    EXPECT_EQ(rows, expected);
    if (b.leaf) {
      EXPECT_FALSE(expected.empty());
    }
  }
}

}  // namespace

namespace {

// The rows and counted reads of a walk in node order over sections of lists 1, 100 and no list.
struct NodeWalk {
  std::vector<std::string> rows;
  kestrom::TAccessCounts reads;
};

NodeWalk walkinnodeorder(kestrom::TRunContext& rc, const std::vector<int>& lists) {
  NodeWalk walk;
  const kestrom::TAccessCounts before = rc.store.counts();
  kestrom::walknodes(
      kestrom::walkrun(rc), lists, kestrom::TAccess::kCounted,
      [&](int, const kestrom::TWordNode& node, int) { walk.rows.push_back(rowtext(node)); });
  walk.reads = rc.store.counts() - before;
  return walk;
}

// Once the store keeps each node's list number, a walk in node order passes over the nodes of
// other lists without reading them, with the same rows and the same counted reads; a node
// written since, with another list or without a word, is walked as it now is.
TEST(NodeWalkTest, KeptListNumbersGiveTheRowsAndReadsOfAWalkThatReadsEveryNode) {
  for (const std::vector<int>& lists :
       std::vector<std::vector<int>>{{1}, {100}, {kestrom::kNoList}, {1, 100, kestrom::kNoList}}) {
    WalkedStore plain;
    WalkedStore kept;
    kestrom::TRunContext& rc = kept.h.rc;
    rc.store.keeplists();
    for (std::int32_t n = 1; n <= rc.store.nodecount(); ++n) {
      kestrom::TWordNode node;
      rc.store.fetchnode(n, node, "test", 0);
      rc.store.placenode(n, node);
    }
    for (WalkedStore* s : {&plain, &kept}) {
      kestrom::TWordNode node;
      // Into list 1 and into no list, in memory and in the overflow file; and a word cleared.
      for (std::int32_t n : {5, 14, 1500, 2002}) {
        s->h.rc.store.fetchnode(n, node, "test", 0);
        node.listnum = node.listnum == 1 ? kestrom::kNoList : 1;
        s->h.rc.store.placenode(n, node);
      }
      s->h.rc.store.fetchnode(2100, node, "test", 0);
      node.word.clear();
      s->h.rc.store.placenode(2100, node);
    }
    EXPECT_EQ(rc.store.keptlist(2100), kestrom::TNodeStore::kWordless);
    const NodeWalk expected = walkinnodeorder(plain.h.rc, lists);
    const NodeWalk got = walkinnodeorder(rc, lists);
    EXPECT_EQ(got.rows, expected.rows) << lists.size();
    EXPECT_EQ(got.reads, expected.reads) << lists.size();
    EXPECT_FALSE(got.rows.empty());
  }
}

}  // namespace
