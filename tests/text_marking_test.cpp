// Marked copies of the input texts, made by whole runs with "Mark Texts" on: the marks, the
// legend, lines copied or trimmed, a skipped WordPerfect file, the overwrite question and a batch.
#include "kestrom/core/report/text_marking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "kestrom/core/press/run_driver.h"
#include "test_support.h"

namespace {

using kestrom::TOption;
using testing_support::readfile;
using testing_support::writefile;

// A 35-letter run: one word, stored as its first 30 letters, marked after the whole run.
const std::string kStory =
    "  The cat sat.  \n"
    "# The cat,  kept as is \n"
    " \t \n"
    "Abcdefghijklmnopqrstuvwxyzabcdefghi cat\n";
// A WordPerfect document: scanning skips it, so none of its words is in the store.
const std::string kWordPerfect = "\xFFWPC\nDog bone\n";

// Expected opening of a marked copy when three lists are in use: one line per list, with list 1 as
// the unmarked default, between two empty lines. Its text must not contain "The cat", because a
// test cuts the legend off at that phrase.
const std::string kLegend3 =
    "\r\n"
    "Unmarked words are in Basewrd1.txt\r\n"
    "Words marked with <2> are in Basewrd2.txt\r\n"
    "Words marked with <3> are in Basewrd3.txt\r\n"
    "Words marked with <!> are not in any of the lists\r\n"
    "\r\n";
// THE is in list 1 and stays bare, CAT is in list 2 and gets <2>, and SAT is in none and gets <!>.
// Outer blanks go from the first line and the blank line comes out empty, but the # line keeps its
// double blank and its trailing one.
const std::string kStoryMarked3 = kLegend3 +
                                  "The cat<2> sat<!>.\r\n"
                                  "# The cat,  kept as is \r\n"
                                  "\r\n"
                                  "Abcdefghijklmnopqrstuvwxyzabcdefghi<!> cat<2>\r\n";

// The constructor only prepares the input files and settings, so a test can still change lists,
// texts, options or answers through h before it calls run().
class MarkingRun {
 public:
  testing_support::Harness h;

  MarkingRun() {
    writefile("BASEWRD1.txt", "THE\n");
    writefile("BASEWRD2.txt", "CAT\n");
    writefile("BASEWRD3.txt", "DOG\n");
    writefile("story.txt", kStory);
    writefile("wp.txt", kWordPerfect);
    h.press.texts = {"story.txt", "wp.txt"};
    h.screen.setoption(TOption::kMarkTexts, true);
    h.rc.settings.resultsname = "out.txt";
  }
  // A failed ASSERT here leaves only this function; the calling test goes on to its own checks.
  void run() {
    h.run();
    ASSERT_FALSE(h.rc.control.stoprun);
  }
  // Compares whole lines, so the leading blanks of a memo line count.
  bool memohas(const std::string& line) const {
    return std::find(h.screen.memo.begin(), h.screen.memo.end(), line) != h.screen.memo.end();
  }
};

struct LegendCase {
  int lists;
  std::string story;
};

std::ostream& operator<<(std::ostream& os, const LegendCase& c) {
  return os << c.lists << " lists";
}

class MarkedCopyTest : public ::testing::TestWithParam<LegendCase> {};

TEST_P(MarkedCopyTest, MarksEveryWordByItsListAfterALegendOfTheLists) {
  MarkingRun m;
  // All three list files are on disk in either case; this count alone decides how many are used.
  // With 1, cat changes from <2> to <!>.
  m.h.press.lists.basefilecount = GetParam().lists;
  m.run();

  EXPECT_EQ(readfile("story.mrk"), GetParam().story);
  const std::string legend = GetParam().story.substr(0, GetParam().story.find("The cat"));
  // DOG is in list 3, yet Dog gets <0> here: the mark shows a word missing from the store,
  // whatever the lists hold, and the legend has no line for it.
  EXPECT_EQ(readfile("wp.mrk"), legend + "\xFFWPC<0>\r\nDog<0> bone<0>\r\n");
  EXPECT_TRUE(m.memohas(" Marking file: story.txt"));
  EXPECT_TRUE(m.memohas("     as story.mrk"));
  EXPECT_NE(readfile("out.txt").find(" \r\n Marking file: story.txt\r\n     as story.mrk\r\n"),
            std::string::npos);
}

// The number of lists makes the test name, as in "3Lists", so two cases with the same number would
// clash.
INSTANTIATE_TEST_SUITE_P(
    Lists, MarkedCopyTest,
    ::testing::Values(LegendCase{3, kStoryMarked3},
                      LegendCase{1,
                                 "\r\n"
                                 "Unmarked words are in Basewrd1.txt\r\n"
                                 "Words marked with <!> are not in any of the lists\r\n"
                                 "\r\n"
                                 "The cat<!> sat<!>.\r\n"
                                 "# The cat,  kept as is \r\n"
                                 "\r\n"
                                 "Abcdefghijklmnopqrstuvwxyzabcdefghi<!> cat<!>\r\n"}),
    [](const auto& info) { return std::to_string(info.param.lists) + "Lists"; });

// The answers are in the order of the questions: {false, true} keeps story.mrk and replaces
// wp.mrk.
struct OverwriteCase {
  const char* name;
  bool overwrite;
  std::deque<bool> answers;
  std::vector<std::string> boxes;
  bool storyreplaced, wpreplaced;
};

// The case's name, which the test log shows.
std::ostream& operator<<(std::ostream& os, const OverwriteCase& c) { return os << c.name; }

class OverwriteTest : public ::testing::TestWithParam<OverwriteCase> {};

TEST_P(OverwriteTest, ExistingCopyIsReplacedOnlyWhenAllowed) {
  const OverwriteCase& c = GetParam();
  MarkingRun m;
  // The old copies must be there before the run, or there would be nothing to ask about.
  writefile("story.mrk", "old story\r\n");
  writefile("wp.mrk", "old wp\r\n");
  m.h.screen.setoption(TOption::kOverwriteMarkedTexts, c.overwrite);
  m.h.screen.answers = c.answers;
  m.run();

  EXPECT_EQ(m.h.screen.boxes, c.boxes);
  EXPECT_EQ(readfile("story.mrk") == kStoryMarked3, c.storyreplaced);
  // Together with the check above, this allows only the complete new copy or the untouched old
  // one, not a partly written file.
  EXPECT_EQ(readfile("story.mrk") == "old story\r\n", !c.storyreplaced);
  EXPECT_EQ(readfile("wp.mrk") == "old wp\r\n", !c.wpreplaced);
  EXPECT_EQ(m.memohas(" Marking file: story.txt"), c.storyreplaced);
  // Unconditional because both cases replace wp.mrk; in the first it also shows that refusing one
  // file does not stop the next.
  EXPECT_TRUE(m.memohas(" Marking file: wp.txt"));
}

INSTANTIATE_TEST_SUITE_P(Answers, OverwriteTest,
                         ::testing::Values(OverwriteCase{"CancelSkipsOneFile",
                                                         false,
                                                         {false, true},
                                                         {"File story.mrk exists. Overwrite?",
                                                          "File wp.mrk exists. Overwrite?"},
                                                         false,
                                                         true},
                                           OverwriteCase{
                                               "OverwriteOnAsksNothing", true, {}, {}, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BatchMarkingTest, EachReportMarksTheFileOfItsOwnRunOnce) {
  MarkingRun m;
  writefile("other.txt", "The dog\n");
  m.h.press.texts = {"story.txt", "other.txt"};
  m.h.screen.setoption(TOption::kBatchFiles, true);
  m.h.screen.everyanswer = true;  // a second marking of story.txt would replace its copy
  m.run();

  // No copy exists at the start, so a question could only come from marking a text twice.
  EXPECT_TRUE(m.h.screen.boxes.empty());
  EXPECT_EQ(readfile("story.mrk"), kStoryMarked3);
  EXPECT_EQ(readfile("other.mrk"), kLegend3 + "The dog<3>\r\n");
  EXPECT_EQ(std::count(m.h.screen.memo.begin(), m.h.screen.memo.end(), " Marking file: story.txt"),
            1);
}

}  // namespace
