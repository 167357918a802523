// Counts past 2^31: the run's token totals are kept and printed in full, and a word's or a
// family's count, a 32-bit field of the node record, stops the run instead of wrapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "kestrom/core/context/progress.h"
#include "kestrom/core/lists/base_lists.h"
#include "kestrom/core/press/run_driver.h"
#include "kestrom/core/report/exports.h"
#include "kestrom/core/scan/scanner.h"
#include "kestrom/core/store/word_node.h"
#include "test_support.h"

namespace {

using kestrom::kMaxNodeCount;
using kestrom::TOption;
using kestrom::TWordNode;
using testing_support::Harness;
using testing_support::readfile;
using testing_support::writefile;

// The line of text that starts with head; empty when there is none.
std::string linestarting(const std::string& text, const std::string& head) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(head)) return line;
  }
  return "";
}

// The last line of the memo; empty when there is none.
std::string lastline(const kestrom::HeadlessScreen& screen) {
  return screen.memo.empty() ? "" : screen.memo.back();
}

// A run whose totals start 3 000 000 000 tokens up, 2 500 000 000 of them in list 1, scans "the
// cat sat on the mat" against a list of THE and CAT: every total passes 2^31.
TEST(CountLimitTest, TotalsPast2To31ArePrintedInFull) {
  Harness h;
  kestrom::TRunContext& rc = h.rc;
  kestrom::TPress& press = h.press;
  writefile("BASEWRD1.txt", "the\r\ncat\r\n");
  writefile("text.txt", "the cat sat on the mat\n");
  press.lists.basefilecount = 1;
  rc.settings.resultsname = "out.txt";
  h.press.texts = {"text.txt"};
  h.screen.setoption(TOption::kBasewrd1On, true);
  press.profilewriters.push_back(kestrom::exportwriter({"out.html", "out.json", ""}));

  kestrom::startrun(rc, h.boxed());
  ASSERT_FALSE(rc.control.stoprun);
  rc.control.starttime = kestrom::clockseconds();
  rc.counts.totaltokens = 3'000'000'000;
  rc.counts.listtokens[1] = 2'500'000'000;
  std::string name;
  ASSERT_TRUE(kestrom::nextinputfile(h.press, name, rc.control.fileindex));
  ASSERT_TRUE(kestrom::openresults(rc, h.press));
  kestrom::scanfile(rc, name);
  kestrom::endrun(rc, h.press);
  kestrom::closetempfiles(rc.store, rc.files);
  ASSERT_FALSE(rc.control.stoprun);

  // Tokens: 3000000006 in all, 2500000003 in list 1 (83.3 %), 500000003 in none (16.7 %). Types:
  // 2 in list 1 (40.0 %), 3 in none (60.0 %).
  const std::string results = readfile("out.txt");
  const struct {
    const char* head;
    const char* line;
  } lines[] = {
      {"one ", "one                    2500000003/83.3               2/40.0               2"},
      {"not in the lists ",
       "not in the lists       500000003/16.7               3/60.0          ?????"},
      {"Total ", "Total                  3000000006                    5                    2"},
      {"Total Number of words, ", "Total Number of words,                  3000000006"},
  };
  for (const auto& c : lines) EXPECT_EQ(linestarting(results, c.head), c.line) << c.head;

  const nlohmann::json summary = nlohmann::json::parse(readfile("out.json"))["summary"];
  EXPECT_EQ(summary["total"]["tokens"], 3000000006);
  EXPECT_EQ(summary["lists"][0]["tokens"], 2500000003);
  EXPECT_EQ(summary["lists"][0]["tokens_percent"], 2500000003.0 / 3000000006.0 * 100.0);
  EXPECT_EQ(summary["not_in_lists"]["tokens"], 500000003);

  const std::string html = readfile("out.html");
  EXPECT_NE(html.find("list 1</td><td>2500000003</td><td>83.3</td>"), std::string::npos);
  EXPECT_NE(html.find("in no list and not a name</td><td>500000003</td><td>16.7</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<th>Total</th><th>3000000006</th>"), std::string::npos);
}

// Where the full word's node lives, and the input file whose tokens are being counted.
struct LimitCase {
  const char* name;
  std::int32_t memlimit;
  int fileindex;
};

class WordCountLimitTest : public ::testing::TestWithParam<LimitCase> {
 protected:
  void scan(const std::string& name, const std::string& bytes) {
    writefile(name, bytes);
    kestrom::scanfile(h.rc, name);
  }
  TWordNode node(const std::string& word) {
    return testing_support::findnode(h.rc, h.rc.trees.typeroots, word);
  }

  Harness h;
};

// THE stands one token below the limit; a text with THE twice counts the first and stops at the
// second, leaving every count as it was before that token.
TEST_P(WordCountLimitTest, StopsTheRunBeforeTheCountWraps) {
  const LimitCase& c = GetParam();
  kestrom::TRunContext& rc = h.rc;
  rc.store.setmemlimit(c.memlimit);
  testing_support::emptystore(rc);
  rc.control.fileindex = 1;
  kestrom::loadcharclasses(rc.settings, rc.log);
  scan("seed.txt", "a the\n");
  TWordNode the = node("THE");
  ASSERT_NE(the.nodenum, -1);
  ASSERT_EQ(the.nodenum > rc.store.memlimit(), c.memlimit < kestrom::kMemLimit);
  the.typefreq = the.filefreq[1] = kMaxNodeCount - 1;
  kestrom::writenode(rc, the.nodenum, the);

  rc.control.fileindex = c.fileindex;
  scan("text.txt", "and the\nthe end\n");
  EXPECT_TRUE(rc.control.stoprun);
  EXPECT_EQ(lastline(h.screen),
            "ERROR Too many words: the word \"THE\" occurs more than 2147483647 times, a count "
            "cannot go higher, cannot run");
  the = node("THE");
  EXPECT_EQ(the.typefreq, kMaxNodeCount);
  EXPECT_EQ(the.filefreq[1], kMaxNodeCount - (c.fileindex == 1 ? 0 : 1));
  EXPECT_EQ(the.filefreq[2], c.fileindex == 2 ? 1 : 0);
  EXPECT_EQ(node("AND").typefreq, 1);  // before the full word: counted
  EXPECT_EQ(node("END").nodenum, -1);  // after it: never reached

  // A stopped run scans no further file.
  const std::int64_t tokens = rc.counts.totaltokens;
  const std::size_t memolines = h.screen.memo.size();
  scan("more.txt", "more words\n");
  EXPECT_EQ(rc.counts.totaltokens, tokens);
  EXPECT_EQ(h.screen.memo.size(), memolines);
  EXPECT_EQ(node("MORE").nodenum, -1);
}

INSTANTIATE_TEST_SUITE_P(Places, WordCountLimitTest,
                         ::testing::Values(LimitCase{"InMemory", kestrom::kMemLimit, 1},
                                           LimitCase{"InMemoryLaterFile", kestrom::kMemLimit, 2},
                                           LimitCase{"InOverflowFile", 1, 1},
                                           LimitCase{"InOverflowFileLaterFile", 1, 2}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) {
                           return std::string(info.param.name);
                         });

// A long text stops at its first line while the lines after it are still being cut: the cutting
// ends with the scan, and nothing after the full word is counted.
TEST(WordCountLimitLongTextTest, StopsWhileTheRestIsBeingCut) {
  Harness h;
  kestrom::TRunContext& rc = h.rc;
  testing_support::emptystore(rc);
  rc.control.fileindex = 1;
  kestrom::loadcharclasses(rc.settings, rc.log);
  writefile("seed.txt", "the\n");
  kestrom::scanfile(rc, "seed.txt");
  TWordNode the = testing_support::findnode(rc, rc.trees.typeroots, "THE");
  the.typefreq = the.filefreq[1] = kMaxNodeCount;
  kestrom::writenode(rc, the.nodenum, the);

  std::string text = "the start\n";
  for (int i = 0; i < 200000; ++i) text += "more words here\n";
  writefile("long.txt", text);
  kestrom::scanfile(rc, "long.txt");
  EXPECT_TRUE(rc.control.stoprun);
  EXPECT_EQ(testing_support::findnode(rc, rc.trees.typeroots, "START").nodenum, -1);
  EXPECT_EQ(testing_support::findnode(rc, rc.trees.typeroots, "MORE").nodenum, -1);
}

// A family's count is the sum of its types': one that would pass the limit stops the run, and
// its family node is never made; one that reaches it exactly is kept.
TEST(FamilyCountLimitTest, StopsTheRunBeforeTheFamilyCountWraps) {
  const struct {
    std::int32_t be, is;
    bool stops;
  } cases[] = {
      {kMaxNodeCount - 2, 2, false},
      {kMaxNodeCount - 2, 3, true},
      {kMaxNodeCount, kMaxNodeCount, true},
  };
  for (const auto& c : cases) {
    Harness h;
    kestrom::TRunContext& rc = h.rc;
    testing_support::emptystore(rc);
    kestrom::loadcharclasses(rc.settings, rc.log);
    for (const char* word : {"BE", "IS"}) testing_support::addtype(rc, word);
    for (const auto& [word, count] : {std::pair{"BE", c.be}, std::pair{"IS", c.is}}) {
      TWordNode type = testing_support::findnode(rc, rc.trees.typeroots, word);
      type.typefreq = type.filefreq[1] = count;
      kestrom::writenode(rc, type.nodenum, type);
    }

    kestrom::readbasefile(kestrom::listrun(rc, h.press.lists), 1, {"be", "\tis"});
    const std::string context = std::to_string(c.be) + " + " + std::to_string(c.is);
    EXPECT_EQ(rc.control.stoprun, c.stops) << context;
    const TWordNode family = testing_support::findnode(rc, rc.trees.famroots, "BE");
    if (c.stops) {
      EXPECT_EQ(lastline(h.screen),
                "ERROR Too many words: the family of \"BE\" occurs more than 2147483647 times, a "
                "count cannot go higher, cannot run")
          << context;
      EXPECT_EQ(family.nodenum, -1) << context;
      EXPECT_EQ(rc.counts.listfams[1], 0) << context;
    } else {
      EXPECT_EQ(family.famfreq, kMaxNodeCount) << context;
      EXPECT_EQ(rc.counts.listtokens[1], kMaxNodeCount) << context;
    }
  }
}

}  // namespace
