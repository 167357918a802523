// The selections of the counting program: the results file name of File > Save with its
// overwrite question and CSV switch, and the input list of File > Open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "words/core/headless_screen.h"
#include "words/core/input_files.h"
#include "words/core/results_name.h"

namespace {

using testing_support::writefile;
using words::TOption;

// Checks how a chosen name becomes the results file name and how the run context and the screen
// follow the selections. The name rule is a plain table over savename. The other tests share a
// fixture: chooseresultsname, CSVFormatClick and openinputfiles change rc, while the headless
// screen records the label, the input lines and the message boxes. State carries over from step to
// step within a test, so the order of its calls matters.
TEST(SaveName, InfixAndExtension) {
  struct Case {
    const char* chosen;
    bool csv;
    const char* name;
  };
  // Each dot of the file name gets the infix before it, so my.report.txt becomes
  // my_result.report_result.txt, and a name without a dot gets only the extension. A _result
  // already in the path, even in the folder, keeps the infix out; the match minds case, so
  // old_Result gets one.
  const Case cases[] = {
      {"D/report.txt", false, "D/report_result.txt"},
      {"D/report.txt", true, "D/report_result.csv"},
      {"D/my.report.txt", false, "D/my_result.report_result.txt"},
      {"D/report", false, "D/report.txt"},
      {"D.dir/report", true, "D.dir/report.csv"},
      {"D/old_result.txt", true, "D/old_result.csv"},
      {"D_result.x/report.txt", false, "D_result.x/report.txt"},
      {"D/old_Result.txt", false, "D/old_Result_result.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(words::savename(c.chosen, c.csv), c.name) << c.chosen;
}

class SelectionTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir dir;
  words::HeadlessScreen screen;
  // Holds on to screen, so it is declared after it: members are built in the order of their
  // declaration.
  words::TRunContext rc{screen};
};

TEST_F(SelectionTest, ExistingFileIsTakenOnlyAfterOk) {
  writefile("report_result.txt", "keep");
  ASSERT_TRUE(words::chooseresultsname(rc, "first.txt"));
  EXPECT_EQ(rc.resultsname, "first_result.txt");
  EXPECT_TRUE(screen.boxes.empty());

  screen.answers = {false};
  EXPECT_FALSE(words::chooseresultsname(rc, "report.txt"));
  EXPECT_EQ(screen.boxes, std::vector<std::string>{"File report_result.txt exists. Overwrite?"});
  // A Cancel leaves both the earlier name and its label standing.
  EXPECT_EQ(rc.resultsname, "first_result.txt");
  EXPECT_EQ(screen.resultslabel, "first_result.txt");

  screen.answers = {true};
  EXPECT_TRUE(words::chooseresultsname(rc, "report.txt"));
  EXPECT_EQ(rc.resultsname, "report_result.txt");
  EXPECT_EQ(screen.resultslabel, "report_result.txt");
}

TEST_F(SelectionTest, CsvBoxSwitchesTheExtensionOfAChosenName) {
  screen.setoption(TOption::kCsvFormat, true);
  // With no name chosen yet, the click must not make one out of the bare extension.
  words::CSVFormatClick(rc);
  EXPECT_EQ(rc.resultsname, "");
  EXPECT_EQ(screen.resultslabel, "");

  words::chooseresultsname(rc, "report.txt");
  EXPECT_EQ(rc.resultsname, "report_result.csv");
  // The name the switch leads to now exists, yet no box is expected below: changing the extension
  // asks nothing.
  writefile("report_result.txt", "");
  screen.setoption(TOption::kCsvFormat, false);
  words::CSVFormatClick(rc);
  EXPECT_EQ(rc.resultsname, "report_result.txt");
  EXPECT_EQ(screen.resultslabel, "report_result.txt");
  EXPECT_TRUE(screen.boxes.empty());
}

TEST_F(SelectionTest, LabelShowsTheFirstEightyCharacters) {
  // The whole name has 90 + 13 = 103 characters; the label is cut to 80, but rc keeps it in full.
  const std::string folder(90, 'd');
  words::chooseresultsname(rc, folder + "/r.txt");
  EXPECT_EQ(rc.resultsname, folder + "/r_result.txt");
  EXPECT_EQ(screen.resultslabel, folder.substr(0, 80));
}

TEST_F(SelectionTest, OpenAddsTheSelectionInItsOrderAndNeverBeyondSixtyFour) {
  ASSERT_TRUE(words::openinputfiles(rc, {"a.txt", "c.txt", "b.txt"}));
  // A text chosen twice is listed twice.
  ASSERT_TRUE(words::openinputfiles(rc, {"a.txt"}));
  const std::vector<std::string> added = {"a.txt", "c.txt", "b.txt", "a.txt"};
  EXPECT_EQ(rc.inputfiles, added);
  EXPECT_EQ(screen.inputlines, added);

  // 4 + 61 = 65 is one too many, and the whole selection is refused, not just its last file; 4 +
  // 60 below fills the list exactly.
  EXPECT_FALSE(words::openinputfiles(rc, std::vector<std::string>(61, "x.txt")));
  EXPECT_EQ(screen.boxes,
            std::vector<std::string>{"Too many files: 4 chosen already and 61 selected, but at "
                                     "most 64 can be processed. None of the selected files was "
                                     "added."});
  EXPECT_EQ(rc.inputfiles.size(), 4u);
  EXPECT_TRUE(words::openinputfiles(rc, std::vector<std::string>(60, "x.txt")));
  EXPECT_EQ(rc.inputfiles.size(), 64u);
  EXPECT_FALSE(words::addinputfile(rc, "y.txt"));
  EXPECT_EQ(rc.inputfiles.size(), 64u);
  EXPECT_EQ(screen.inputlines.size(), 64u);
}

}  // namespace
