// The progress log (memo lines and results-file bytes) and the small text helpers.
#include "kestrom/core/context/progress.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using kestrom::TMessageKind;
using kestrom::writeprogress;
using testing_support::Harness;
using testing_support::readfile;

using Lines = std::vector<std::string>;

class ProgressTest : public ::testing::Test {
 protected:
  // Tests call this themselves because not every test wants a results file: with the pointer left
  // empty, writeprogress reaches only the memo.
  void openresults() {
    h.rc.files.resultsfile = std::make_unique<common::TextWriter>("results.txt");
  }
  // Needs openresults() first, since it dereferences the writer. The flush puts everything written
  // so far on disk while the writer stays open, so a test can check the file between two messages.
  std::string results() {
    h.rc.files.resultsfile->flush();
    return readfile("results.txt");
  }
  const Lines& memo() const { return h.screen.memo; }

  Harness h;
};

TEST_F(ProgressTest, TagIsCutTo30Characters) {
  openresults();
  // The tag is 26 letters and 4 digits, exactly 30 characters. Adding "456789" makes it 36, so the
  // last six must disappear from both outputs. "ERROR" shows that a shorter tag is not padded to
  // 30.
  const std::string tag30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  writeprogress(h.rc.log, TMessageKind::kProgress, "message", tag30 + "456789", 0);
  writeprogress(h.rc.log, TMessageKind::kError, "short", "ERROR", 0);
  EXPECT_EQ(memo(), (Lines{tag30 + " message", "ERROR short"}));
  EXPECT_EQ(results(), tag30 + " message\r\nERROR short\r\n");
}

TEST_F(ProgressTest, BlankLinesAfterAMessageAndContinuation) {
  openresults();
  writeprogress(h.rc.log, TMessageKind::kProgress, "Processing file: a.txt", "", 1);
  EXPECT_EQ(memo(), (Lines{" Processing file: a.txt", " "}));
  EXPECT_EQ(results(), " Processing file: a.txt\r\n\r\n");

  // A count of -1 continues the last line instead of starting one. In the memo the blank line " "
  // gains a space (the separator after the empty tag) and the text, giving "  0001000, ". The file
  // has already ended its line, so there the text begins with only one space.
  writeprogress(h.rc.log, TMessageKind::kProgress, "0001000, ", "", -1);
  EXPECT_EQ(memo(), (Lines{" Processing file: a.txt", "  0001000, "}));
  EXPECT_EQ(results(), " Processing file: a.txt\r\n\r\n 0001000, ");

  writeprogress(h.rc.log, TMessageKind::kProgress, "0002000, ", "", -1);
  EXPECT_EQ(memo().back(), "  0001000,  0002000, ");
  EXPECT_EQ(results(), " Processing file: a.txt\r\n\r\n 0001000,  0002000, ");
}

TEST(Progress, CountDecidesTheBlankLines) {
  struct Case {
    int count;
    Lines memo;
    std::string results;
  };
  // Only a positive count adds blank lines, one each: " " in the memo, a bare CRLF in the file.
  // Counts below -1 behave like 0, so -1 alone means continuation.
  const Case cases[] = {
      {0, {"T m"}, "T m\r\n"},
      {-2, {"T m"}, "T m\r\n"},
      {-7, {"T m"}, "T m\r\n"},
      {1, {"T m", " "}, "T m\r\n\r\n"},
      {3, {"T m", " ", " ", " "}, "T m\r\n\r\n\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Harness fresh;
    fresh.rc.files.resultsfile = std::make_unique<common::TextWriter>("results.txt");
    writeprogress(fresh.rc.log, TMessageKind::kProgress, "m", "T", c.count);
    // A continuation lands on the last line added, blank or not.
    writeprogress(fresh.rc.log, TMessageKind::kProgress, "+", "", -1);
    Lines expected = c.memo;
    // The memo appends to its last entry, so "T m" becomes "T m +" for count 0 and " " becomes "
    // +" for count 1. The file gets the same " +" after its final CRLF.
    expected.back() += " +";
    EXPECT_EQ(fresh.screen.memo, expected);
    fresh.rc.files.resultsfile->flush();
    EXPECT_EQ(readfile("results.txt"), c.results + " +");
  }
}

TEST_F(ProgressTest, ContinuationAfterPlainLineAndTaggedContinuation) {
  openresults();
  writeprogress(h.rc.log, TMessageKind::kProgress, "Number of lines: 3", "", 0);
  // A continuation keeps its tag, and nothing separates it from the text already on the memo line,
  // hence "3TAG more". In the file the CRLF written with the first message stands between the two.
  writeprogress(h.rc.log, TMessageKind::kProgress, "more", "TAG", -1);
  EXPECT_EQ(memo(), (Lines{" Number of lines: 3TAG more"}));
  EXPECT_EQ(results(), " Number of lines: 3\r\nTAG more");
}

TEST_F(ProgressTest, WithoutResultsFileOnlyTheMemo) {
  // The tag's trailing space is kept and the separator follows it, which gives two spaces in
  // "ERROR  first". Count 2 adds two blank memo lines, and the continuation fills the second.
  writeprogress(h.rc.log, TMessageKind::kError, "first", "ERROR ", 2);
  writeprogress(h.rc.log, TMessageKind::kProgress, "x", "", -1);
  EXPECT_EQ(memo(), (Lines{"ERROR  first", " ", "  x"}));
  EXPECT_FALSE(testing_support::exists("results.txt"));
}

// A log of its own, over a screen and a results file pointer: only what is written while the
// file is open reaches it, and a continuation goes on the memo line last written either way.
TEST(ProgressLog, TeesIntoTheResultsFileWhileItIsOpen) {
  testing_support::ScratchDir dir;
  kestrom::HeadlessScreen screen;
  std::unique_ptr<common::TextWriter> resultsfile;
  // The log is built while the pointer is still empty, yet must notice the writer assigned later
  // and its removal, so it has to look at this same pointer on each write.
  kestrom::TProgressLog log(screen, resultsfile);

  log.write(TMessageKind::kProgress, "before", "A", 0);
  resultsfile = std::make_unique<common::TextWriter>("results.txt");
  log.write(TMessageKind::kProgress, "during", "B", 1);
  log.write(TMessageKind::kProgress, "more", "", -1);
  resultsfile->flush();
  resultsfile.reset();
  log.write(TMessageKind::kProgress, "after", "C", 0);
  log.write(TMessageKind::kProgress, "tail", "", -1);

  EXPECT_EQ(screen.memo, (Lines{"A before", "B during", "  more", "C after tail"}));
  EXPECT_EQ(readfile("results.txt"), "B during\r\n\r\n more");
}

TEST(TextHelpers, PadRight) {
  // "Memory used, " has 13 characters, so a width of 38 leaves 25 spaces to add. Text already at
  // or over the width comes back unchanged, never cut.
  EXPECT_EQ(kestrom::padright("Memory used, ", 38), "Memory used, " + std::string(25, ' '));
  EXPECT_EQ(kestrom::padright("", 3), "   ");
  EXPECT_EQ(kestrom::padright("exactly", 7), "exactly");
  EXPECT_EQ(kestrom::padright("longer text", 4), "longer text");
}

TEST(TextHelpers, ZeroPad) {
  EXPECT_EQ(kestrom::zeropad("1000", 7), "0001000");
  EXPECT_EQ(kestrom::zeropad("5", 7), "0000005");
  EXPECT_EQ(kestrom::zeropad("1234567", 7), "1234567");
  EXPECT_EQ(kestrom::zeropad("12345678", 7), "12345678");
  EXPECT_EQ(kestrom::zeropad("", 3), "000");
}

// Works out the expected value independently of clockseconds(): 01:02:03 local time gives 3600 +
// 120 + 3 = 3723.
int secondsnow() {
  std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

TEST(TextHelpers, ClockSecondsIsTheLocalTimeOfDay) {
  const int before = secondsnow();
  const int seconds = kestrom::clockseconds();
  const int after = secondsnow();
  EXPECT_GE(seconds, 0);
  EXPECT_LT(seconds, 86400);
  // If midnight passes between the two readings, before may be 86399 and after 0, and no value
  // could lie between them. Only the range check above applies then.
  if (before <= after) {  // not across midnight
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
  }
}

}  // namespace
