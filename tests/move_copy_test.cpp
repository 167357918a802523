// Move/Copy basewords and Make headword list: selection, target and source files, messages.
#include "kestrom/core/lists/move_copy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/textfile.h"
#include "kestrom/core/lists/headword_list.h"
#include "test_support.h"

namespace {

using kestrom::TCountTest;
using kestrom::TListEditEnd;
using testing_support::exists;
using testing_support::readfile;
using testing_support::writefile;

// Families with counts: CAT (none and 0), DOG (4, 4, 3), EEL (12) with a comment and an empty
// line inside, and a member before any headword.
const char* const kSource =
    "\tstray 1\r\n"
    "cat\r\n"
    "\tcats 0\r\n"
    "dog 4\r\n"
    "\tdogs 4\r\n"
    "\tdoggy 3\r\n"
    "eel 12\r\n"
    "# a note\r\n"
    "\r\n"
    "*eels 2\r\n";

// Each test gets a fresh source list and a screen that records what it is shown. The three
// families have the totals CAT 0, DOG 4+4+3 = 11 and EEL 12+2 = 14; the stray member belongs to
// none of them.
class MoveCopyTest : public ::testing::Test {
 protected:
  testing_support::Harness h;
  void SetUp() override {
    writefile("BASEWRD1.txt", kSource);
    h.screen.everyanswer = true;  // OK to the question asked before any file changes
  }
  // Searches from the newest line back and skips the lines of one space, so a spacer written after
  // a message does not hide it. Gives an empty string when nothing else was written.
  std::string lastmemo() const {
    for (auto it = h.screen.memo.rbegin(); it != h.screen.memo.rend(); ++it)
      if (*it != " ") return *it;
    return "";
  }
};

TEST_F(MoveCopyTest, SelectionByCount) {
  struct Case {
    const char* name;
    TCountTest test;
    const char* number;
    bool familytotals;
    const char* target;
    int selected;
  };
  // Without family totals, one word that passes selects its whole family: for "less than 3", EELS
  // 2 brings in EEL 12, while DOG stays out because its lowest count, 3, is not below 3. With
  // totals only the sum counts, so "greater than 10" adds DOG with 11 although none of its words
  // passes alone. Written lines are in capitals, get a 0 where the count was missing, and start
  // members with a tab even where the source had a star.
  const Case cases[] = {
      {"defaults: any word with count 0 or none", TCountTest::kEqualTo, "0", false,
       "CAT 0\r\n\tCATS 0\r\n", 1},
      {"greater than 10, per word", TCountTest::kGreaterThan, "10", false, "EEL 12\r\n\tEELS 2\r\n",
       1},
      {"greater than 10, family totals", TCountTest::kGreaterThan, "10", true,
       "DOG 4\r\n\tDOGS 4\r\n\tDOGGY 3\r\n"
       "EEL 12\r\n\tEELS 2\r\n",
       2},
      {"less than 3", TCountTest::kLessThan, "3", false,
       "CAT 0\r\n\tCATS 0\r\nEEL 12\r\n\tEELS 2\r\n", 2},
      {"a number that is not one counts as 0", TCountTest::kEqualTo, "ten", false,
       "CAT 0\r\n\tCATS 0\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writefile("BASEWRD1.txt", kSource);
    // Appending is the default, so a target left by the case before would end up in front of this
    // case's families.
    std::remove("basewrd4.txt");
    kestrom::TMoveCopyOptions options;
    options.test = c.test;
    options.number = c.number;
    options.familytotals = c.familytotals;
    // Copying leaves the source as it is, which the last check of the loop compares byte for byte.
    options.copywords = true;
    ASSERT_EQ(kestrom::movecopybasewords(h.rc.settings, h.rc.screen, h.rc.log, options),
              TListEditEnd::kDone);
    EXPECT_EQ(readfile("basewrd4.txt"), c.target);
    EXPECT_EQ(lastmemo(), " Wrote " + std::to_string(c.selected) + " families out of 3 to file " +
                              h.dir.path() + "basewrd4.txt");
    EXPECT_EQ(readfile("BASEWRD1.txt"), kSource);
  }
}

TEST_F(MoveCopyTest, MoveTakesFamiliesOutButKeepsCommentsAndStrayLines) {
  kestrom::TMoveCopyOptions options;
  options.test = TCountTest::kGreaterThan;
  options.number = "10";
  ASSERT_EQ(kestrom::movecopybasewords(h.rc.settings, h.rc.screen, h.rc.log, options),
            TListEditEnd::kDone);
  EXPECT_EQ(readfile("basewrd4.txt"), "EEL 12\r\n\tEELS 2\r\n");
  // The lines that stay keep their spelling, so cat is neither put in capitals nor given a 0. The
  // comment and the empty line stood inside the EEL family and stay when its words go; the last
  // empty line is added by the rewrite.
  EXPECT_EQ(readfile("BASEWRD1.txt"),
            "\tstray 1\r\ncat\r\n\tcats 0\r\ndog 4\r\n\tdogs 4\r\n\tdoggy 3\r\n"
            "# a note\r\n\r\n\r\n");
  // The name of the temporary file must not be left in the folder once the move is done.
  EXPECT_FALSE(exists("BASEWRD1.tmp"));
}

// A list saved with a CR alone at each line end is read line by line, so a move takes whole
// families and the source keeps the rest, now with CR LF line ends.
TEST_F(MoveCopyTest, ListWithCrLineEndsKeepsItsFamilies) {
  writefile("BASEWRD1.txt", "cat\r\tcats 0\rdog 4\r\tdogs 4\reel 12\r*eels 2\r");
  kestrom::TMoveCopyOptions options;
  options.test = TCountTest::kGreaterThan;
  options.number = "10";
  ASSERT_EQ(kestrom::movecopybasewords(h.rc.settings, h.rc.screen, h.rc.log, options),
            TListEditEnd::kDone);
  EXPECT_EQ(readfile("basewrd4.txt"), "EEL 12\r\n\tEELS 2\r\n");
  // Four lines stay, and the empty one at the end comes from the rewrite, as with CR LF sources.
  EXPECT_EQ(readfile("BASEWRD1.txt"), "cat\r\n\tcats 0\r\ndog 4\r\n\tdogs 4\r\n\r\n");
}

TEST_F(MoveCopyTest, MoveOfNothingStillRewritesTheSourceWithOneMoreEmptyLine) {
  kestrom::TMoveCopyOptions options;
  // The test is still the default, equal to, and no word has the count 99, so no family is
  // selected.
  options.number = "99";
  ASSERT_EQ(kestrom::movecopybasewords(h.rc.settings, h.rc.screen, h.rc.log, options),
            TListEditEnd::kDone);
  EXPECT_EQ(readfile("basewrd4.txt"), "");
  EXPECT_EQ(readfile("BASEWRD1.txt"), std::string(kSource) + "\r\n");
}

TEST_F(MoveCopyTest, HeadwordsOnlyKeepsTheSourceAndAppendOrReplaceTheTarget) {
  writefile("basewrd4.txt", "OLD 1\r\n");
  kestrom::TMoveCopyOptions options;
  options.headwordsonly = true;
  options.familytotals = true;
  options.test = TCountTest::kGreaterThan;
  options.number = "10";
  ASSERT_EQ(kestrom::movecopybasewords(h.rc.settings, h.rc.screen, h.rc.log, options),
            TListEditEnd::kDone);
  // Family totals pick DOG (11) and EEL (14), but each line shows the headword's own count, so it
  // reads DOG 4. The source stays whole although copywords was not set: headwordsonly alone is
  // enough to make it a copy.
  EXPECT_EQ(readfile("basewrd4.txt"), "OLD 1\r\nDOG 4\r\nEEL 12\r\n");
  EXPECT_EQ(readfile("BASEWRD1.txt"), kSource);

  // The same selection now replaces the target, so OLD goes and the families of the first run are
  // not doubled.
  options.append = false;
  ASSERT_EQ(kestrom::movecopybasewords(h.rc.settings, h.rc.screen, h.rc.log, options),
            TListEditEnd::kDone);
  EXPECT_EQ(readfile("basewrd4.txt"), "DOG 4\r\nEEL 12\r\n");
}

TEST_F(MoveCopyTest, RefusalsChangeNoFile) {
  struct Case {
    const char* from;
    const char* to;
    std::string message;
  };
  // In the second case the two names differ only in case and still count as one file. Without
  // that, a run could write to the list it is reading from.
  const Case cases[] = {
      {"basewrd9", "basewrd4", "ERROR " + h.dir.path() + "basewrd9.txtdoesn't exist!"},
      {"basewrd1", "BASEWRD1",
       "ERROR " + h.dir.path() + "basewrd1.txt is both source and target, nothing copied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    kestrom::TMoveCopyOptions options;
    options.from = c.from;
    options.to = c.to;
    // The screen would answer yes to any question, so kStopped comes from the refusal itself and
    // not from a cancelled question.
    EXPECT_EQ(kestrom::movecopybasewords(h.rc.settings, h.rc.screen, h.rc.log, options),
              TListEditEnd::kStopped);
    EXPECT_EQ(lastmemo(), c.message);
    EXPECT_EQ(readfile("BASEWRD1.txt"), kSource);
    EXPECT_FALSE(exists("basewrd4.txt"));

    // The headword command must refuse the same pairs of names with the same words.
    kestrom::THeadwordOptions headwords;
    headwords.from = c.from;
    headwords.to = c.to;
    EXPECT_EQ(kestrom::makeheadwordlist(h.rc.settings, h.rc.screen, h.rc.log, headwords),
              TListEditEnd::kStopped);
    EXPECT_EQ(lastmemo(), c.message);
    EXPECT_EQ(readfile("BASEWRD1.txt"), kSource);
  }
}

TEST_F(MoveCopyTest, QuestionNamesTheFilesAndTheActionAndCancelChangesNothing) {
  const std::string d = h.dir.path();
  // The test is per word here, greater than 3, yet the question shows the family totals as well:
  // 4+4+3 = 11 and 12+2 = 14. CAT has no count above 0 and is left out.
  const std::string picked = ":\r  DOG 4 (family 11)\r  EEL 12 (family 14)\r";
  struct Case {
    const char* name;
    bool copywords;
    bool headwordsonly;
    bool append;
    const char* target;  // the target before, or nullptr when there is none
    std::string question;
  };
  // Together the cases cover the three ways to describe the target (appended to, new, replaced)
  // and both endings about the source, rewritten or left as it is.
  const Case cases[] = {
      {"move, appended", false, false, true, "OLD 1\r\n",
       "Move 2 of 3 families from " + d + "BASEWRD1.txt to the end of " + d + "basewrd4.txt" +
           picked + d + "BASEWRD1.txt is rewritten without them.\rGo on?"},
      {"copy to a new file", true, false, true, nullptr,
       "Copy 2 of 3 families from " + d + "BASEWRD1.txt to " + d + "basewrd4.txt (a new file)" +
           picked + d + "BASEWRD1.txt stays as it is.\rGo on?"},
      {"headword lines, replacing", false, true, false, "OLD 1\r\n",
       "Copy the headword lines of 2 of 3 families from " + d + "BASEWRD1.txt to " + d +
           "basewrd4.txt, replacing all it holds" + picked + d +
           "BASEWRD1.txt stays as it is.\rGo on?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove("basewrd4.txt");
    if (c.target) writefile("basewrd4.txt", c.target);
    kestrom::TMoveCopyOptions options;
    options.test = TCountTest::kGreaterThan;
    options.number = "3";
    options.copywords = c.copywords;
    options.headwordsonly = c.headwordsonly;
    options.append = c.append;
    // This answer goes before the yes for every question that SetUp gave, so the run is cancelled.
    h.screen.answers = {false};
    EXPECT_EQ(kestrom::movecopybasewords(h.rc.settings, h.rc.screen, h.rc.log, options),
              TListEditEnd::kCancelled);
    EXPECT_EQ(h.screen.boxes.back(), c.question);
    EXPECT_EQ(lastmemo(), " Cancelled, no file changed");
    EXPECT_EQ(readfile("BASEWRD1.txt"), kSource);
    // Cancelling must not create an empty target either, so a file that was missing before must
    // still be missing.
    EXPECT_EQ(exists("basewrd4.txt"), c.target != nullptr);
    if (c.target) {
      EXPECT_EQ(readfile("basewrd4.txt"), c.target);
    }
  }

  h.screen.answers = {false};
  EXPECT_EQ(
      kestrom::makeheadwordlist(h.rc.settings, h.rc.screen, h.rc.log, kestrom::THeadwordOptions{}),
      TListEditEnd::kCancelled);
  // No count test applies here, so CAT is listed as well, and the headwords stand without their
  // counts.
  EXPECT_EQ(h.screen.boxes.back(), "Append 3 headwords of " + d + "BASEWRD1.txt to the new file " +
                                       d + "headwords.txt:\r  CAT\r  DOG\r  EEL\rGo on?");
  EXPECT_FALSE(exists("headwords.txt"));
}

// Twelve lines are still shown in full, while of 1000 only the first 10 appear, followed by the
// number left out, 1000 - 10 = 990. An empty list gives an empty text, without even a line break.
TEST(ShortListTest, ShowsAHandfulOfALongList) {
  const struct {
    int count;
    std::string shown;
  } cases[] = {
      {0, ""},
      {2, "\r  W1\r  W2"},
      {12, "\r  W1\r  W2\r  W3\r  W4\r  W5\r  W6\r  W7\r  W8\r  W9\r  W10\r  W11\r  W12"},
      {1000, "\r  W1\r  W2\r  W3\r  W4\r  W5\r  W6\r  W7\r  W8\r  W9\r  W10\r  and 990 more"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    for (int i = 1; i <= c.count; ++i) lines.push_back(std::string(1, 'W') += std::to_string(i));
    EXPECT_EQ(kestrom::shortlist(lines), c.shown) << c.count;
  }
}

TEST_F(MoveCopyTest, UnwritableTargetLeavesTheSourceAlone) {
  // A folder where the target file would go: it cannot be opened for writing.
  std::filesystem::create_directory(h.dir.path() + "list.txt");
  kestrom::TMoveCopyOptions options;
  options.to = "list";
  EXPECT_THROW(kestrom::movecopybasewords(h.rc.settings, h.rc.screen, h.rc.log, options),
               common::IoError);
  // The default options would move the CAT family out of the source. The target therefore has to
  // be opened before the source is rewritten, or a failure here would lose those words from both
  // files.
  EXPECT_EQ(readfile("BASEWRD1.txt"), kSource);
}

TEST(SplitEntryTest, WordIsTheTextBeforeTheFirstDigit) {
  struct Case {
    const char* line;
    const char* word;
    bool member;
    bool valid;
  };
  // A leading tab or star makes the entry a member, and a run of them mixed with spaces is dropped
  // before the word. Spaces and dots inside a word stay. The long entry has 34 letters and is cut
  // to 30. The last one holds single-byte accented letters, which must be put in capitals too: e9
  // becomes c9.
  const Case cases[] = {
      {"ice cream 12", "ICE CREAM", false, true},
      {"a.m. 4", "A.M.", false, true},
      {"abandon\t25", "ABANDON", false, true},
      {"\t abandoned 3", "ABANDONED", true, true},
      {"*\t*abandons", "ABANDONS", true, true},
      {"1234", "", false, false},
      {"\t", "", true, false},
      {"abcdefghijklmnopqrstuvwxyzabcdefgh 5", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", false, true},
      {"\xe9t\xe9 2", "\xc9T\xc9", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    kestrom::TSplitEntry entry = kestrom::splitentry(c.line);
    EXPECT_EQ(entry.valid, c.valid);
    EXPECT_EQ(entry.member, c.member);
    // The word is compared only for valid entries; the member mark is checked even for a lone tab,
    // which has no word.
    if (c.valid) {
      EXPECT_EQ(entry.word, c.word);
    }
  }
}

TEST_F(MoveCopyTest, HeadwordListIsAppendedEachTime) {
  // Only abandon, ice cream and a.m. give headwords. The member, the comment and the empty line
  // are passed over, and the last two lines have no word before their first digit.
  writefile("BASEWRD1.txt",
            "abandon\t25\r\n\tabandoned 3\r\n# not this\r\n\r\nice cream 12\r\n"
            "a.m. 4\r\n 2nd\r\n12 monkeys\r\n");
  // The second run must add to the file of the first, while its message still counts only its own
  // 3 headwords; the file ends up with 6 lines, without any check for duplicates.
  for (int run = 1; run <= 2; ++run) {
    ASSERT_EQ(kestrom::makeheadwordlist(h.rc.settings, h.rc.screen, h.rc.log,
                                        kestrom::THeadwordOptions{}),
              TListEditEnd::kDone);
    EXPECT_EQ(lastmemo(), " Wrote 3 Headwords to file " + h.dir.path() + "headwords.txt");
  }
  EXPECT_EQ(readfile("headwords.txt"),
            "ABANDON\r\nICE CREAM\r\nA.M.\r\nABANDON\r\nICE CREAM\r\nA.M.\r\n");
}

}  // namespace
