// The counting run: word scanning, line reading, the results file in both layouts, the checks
// with their messages, skipped input files, an earlier results file kept by a stopped run,
// progress on the screen and the stop before a count would overflow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "common/filenames.h"
#include "common/textfile.h"
#include "test_support.h"
#include "words/core/counting_run.h"
#include "words/core/headless_screen.h"
#include "words/core/results_name.h"
#include "words_scanline.h"

namespace {

using testing_support::exists;
using testing_support::fixture;
using testing_support::readfile;
using testing_support::writefile;
using words::TOption;
using Lines = std::vector<std::pair<std::string, int>>;

// Gathers the rows that writealphalist hands out, so a test can compare words and counts as plain
// values. Each word is copied into a std::string, so the rows stay valid once the call is over.
struct Collect : words::TListSink {
  Lines lines;
  void line(const words::TCounterWord& word, std::int32_t count) override {
    lines.emplace_back(std::string(word.view()), count);
  }
};

// Runs scanline with the counter's default classes. Each view is copied into a string inside the
// callback, so the tokens don't depend on how long the scanner keeps its buffer.
std::vector<std::string> scan(const std::string& line) {
  const common::TCharClasses classes =
      common::defaultcharclasses(common::TDefaultClasses::kCounter);
  std::vector<std::string> tokens;
  words::scanline(line, classes, [&](std::string_view w) { tokens.emplace_back(w); });
  return tokens;
}

TEST(ScanLine, CutsWordsByTheCounterTable) {
  struct Case {
    std::string line;
    std::vector<std::string> tokens;
  };
  // A digit or hyphen can't start a word but may go on with one: 4th gives TH, a-1b gives A-1B.
  // Past 40 letters the rest is dropped, so 45 q give one word, not a second one of 5. The
  // accented literals are split because C++ would read a following c or C as one more hex digit of
  // the escape.
  const Case cases[] = {
      {"well-known", {"WELL-KNOWN"}},
      {"don't", {"DON", "T"}},
      {"4th", {"TH"}},
      {"\xE9"
       "cole \xC9"
       "COLE na\xEFve",
       {"\xC9"
        "COLE",
        "\xC9"
        "COLE",
        "NA\xCFVE"}},
      {"The, THE and the", {"THE", "THE", "AND", "THE"}},
      {"-ab 1999 a-1b", {"AB", "A-1B"}},
      {std::string(45, 'q'), {std::string(40, 'Q')}},
      {"#include this", {"INCLUDE", "THIS"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(scan(c.line), c.tokens) << c.line;
}

// The context is built from the screen, so screen must stay declared before rc: members are built
// in the order they are declared.
class CountingRunTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir dir;
  words::HeadlessScreen screen;
  words::TRunContext rc{screen};

  // The class file is looked up in progdir. Pointing it at the scratch directory lets a test
  // supply a table of its own.
  void SetUp() override { rc.progdir = dir.path(); }

  // Runs over files named a.txt, b.txt, ... with these contents, results in r_result.txt.
  bool runover(const std::vector<std::string>& contents) {
    for (std::size_t i = 0; i < contents.size(); ++i) {
      const std::string name = std::string(1, static_cast<char>('a' + i)) + ".txt";
      writefile(name, contents[i]);
      // Names are appended, not replaced: a test that calls runover a second time must clear
      // rc.inputfiles first, or the earlier names are counted again.
      rc.inputfiles.push_back(name);
    }
    // Set again on each call, since a CSV run changes the extension in rc.resultsname.
    rc.resultsname = "r_result.txt";
    return words::countwords(rc);
  }
  // Reads the trees the last run left in rc, not the results file, so the check doesn't depend on
  // the layout.
  Lines alphalist() const {
    Collect c;
    words::writealphalist(rc.trees, c);
    return c.lines;
  }
  std::string results() const { return readfile(rc.resultsname); }
};

TEST_F(CountingRunTest, GoldenResultsFilesInBothLayouts) {
  writefile("one.txt", readfile(fixture("words/one.txt")));
  writefile("two.txt", readfile(fixture("words/two.txt")));
  rc.inputfiles = {"one.txt", "two.txt"};
  // Just the alphabetical list is turned on here. The frequency list is on from the start, as the
  // memo test shows by getting both.
  screen.setoption(TOption::kAlphabetically, true);
  ASSERT_TRUE(words::chooseresultsname(rc, "golden.txt"));

  ASSERT_TRUE(words::countwords(rc));
  EXPECT_EQ(rc.resultsname, "golden_result.txt");
  EXPECT_EQ(results(), readfile(fixture("words/golden_result.txt")));

  screen.setoption(TOption::kCsvFormat, true);
  // The option alone is set on the screen; this call lets the context follow the change before the
  // second run, which uses the same inputs.
  words::CSVFormatClick(rc);
  ASSERT_TRUE(words::countwords(rc));
  EXPECT_EQ(rc.resultsname, "golden_result.csv");
  EXPECT_EQ(results(), readfile(fixture("words/golden_result.csv")));
  EXPECT_EQ(rc.inputfiles, (std::vector<std::string>{"one.txt", "two.txt"}));
}

TEST_F(CountingRunTest, HeaderOfOneAndOfSeveralInputFiles) {
  screen.setoption(TOption::kAlphabetically, true);
  screen.setoption(TOption::kByFrequency, false);
  struct Case {
    int files;
    bool csv;
    std::string header;
  };
  // Each input holds the same single word, so the tokens grow with the number of files while the
  // types stay at 1. One file shares the line of its label; several get a line each.
  const Case cases[] = {
      {1, false,
       "Input file was:       a.txt\r\nOutfile file was:     r_result.txt\r\n\r\n"
       "Total tokens:            1\r\nTotal types:             1\r\n\r\n"},
      {2, false,
       "Input files were:\r\n     a.txt\r\n     b.txt\r\nOutfile file was:     r_result.txt\r\n"
       "\r\nTotal tokens:            2\r\nTotal types:             1\r\n\r\n"},
      {1, true,
       "Input file was:,a.txt\r\nOutfile file was:,r_result.csv\r\n\r\n"
       "Total tokens:,1\r\nTotal types:,1\r\n\r\n"},
      {2, true,
       "Input files were:\r\n,a.txt\r\n,b.txt\r\nOutfile file was:,r_result.csv\r\n\r\n"
       "Total tokens:,2\r\nTotal types:,1\r\n\r\n"},
  };
  for (const Case& c : cases) {
    rc.inputfiles.clear();
    screen.setoption(TOption::kCsvFormat, c.csv);
    ASSERT_TRUE(runover(std::vector<std::string>(c.files, "word\r\n")));
    EXPECT_EQ(results().substr(0, c.header.size()), c.header);
    // The 31 characters are the list's title with its CR, so this also shows that nothing stands
    // between the header and the first list.
    EXPECT_EQ(results().substr(c.header.size(), 31), " ... in alphabetical order ...\r");
  }
}

// In the CSV layout a file name is one cell whatever it holds: quoted when it has a comma or a
// quote, and started with ' when a spreadsheet would take it for a formula; a line break is shown
// escaped, as in every name the programs show.
TEST_F(CountingRunTest, CsvCellsOfNamesAreQuotedAndNeverFormulas) {
  screen.setoption(TOption::kAlphabetically, true);
  screen.setoption(TOption::kCsvFormat, true);
  // A quote inside a quoted cell is doubled. The apostrophe goes in before the quoting, so
  // =a,b.txt becomes '=a,b.txt and then gets its quotes around both.
  const std::pair<std::string, std::string> cases[] = {
      {"plain.txt", "plain.txt"},
      {"a,b.txt", "\"a,b.txt\""},
      {"say \"hi\".txt", "\"say \"\"hi\"\".txt\""},
      {"=1+2.txt", "'=1+2.txt"},
      {"+1.txt", "'+1.txt"},
      {"-1.txt", "'-1.txt"},
      {"@sum.txt", "'@sum.txt"},
      {"=a,b.txt", "\"'=a,b.txt\""},
      {"two\nlines.txt", "two\\x0Alines.txt"},
  };
  for (const auto& [name, cell] : cases) {
    SCOPED_TRACE(name);
    writefile(name, "a cat\r\n");
    rc.inputfiles = {name};
    rc.resultsname = name + "_result.csv";
    ASSERT_TRUE(words::countwords(rc));
    // The comparison stops before the results name, which is built from the input's name and so
    // would need escaping of its own.
    const std::string header = "Input file was:," + cell + "\r\nOutfile file was:,";
    EXPECT_EQ(results().substr(0, header.size()), header);
  }
  // With several inputs each takes a line of its own.
  rc.inputfiles = {"a,b.txt", "=1+2.txt"};
  // Both inputs were written by the loop above. A plain results name lets the header be compared
  // through its last line.
  rc.resultsname = "r_result.csv";
  ASSERT_TRUE(words::countwords(rc));
  const std::string header =
      "Input files were:\r\n,\"a,b.txt\"\r\n,'=1+2.txt\r\nOutfile file was:,r_result.csv\r\n";
  EXPECT_EQ(results().substr(0, header.size()), header);
}

// The class file, matched without regard to letter case, costs a read of the start-up folder
// when it is not there as written: a run looks it up once, not once per text.
TEST_F(CountingRunTest, ClassFileIsLookedUpOncePerRun) {
  // The pass without a class file has to come first, because the file written by the second pass
  // stays in the scratch directory.
  for (const char* classfile : {"", "TALVIK.TXT"}) {
    SCOPED_TRACE(classfile);
    if (*classfile) writefile(classfile, "c 2\r\na 1\r\nt 1\r\n");
    rc.inputfiles.clear();
    // folderscans is a running count, so only the difference across the run says anything about
    // it.
    const std::uint64_t before = common::folderscans();
    ASSERT_TRUE(runover({"a cat\r\n", "the cat\r\n", "cats\r\n"}));
    EXPECT_EQ(common::folderscans() - before, 1u);
    // By the default table the words are A, CAT, THE, CAT and CATS, which makes 5. With the class
    // file, a and t can only continue a word, and s ends it, so each text gives one CAT, which
    // makes 3.
    EXPECT_EQ(rc.totaltokens, *classfile ? 3 : 5);  // with TALVIK.TXT only C starts a word
  }
}

// A file without words (digits only, or empty) is skipped as one that cannot be read: the results
// leave it out, and a run of such files alone writes none.
TEST_F(CountingRunTest, InputWithoutWordsIsSkipped) {
  screen.setoption(TOption::kAlphabetically, true);
  ASSERT_FALSE(runover({"12 34\r\n", ""}));
  EXPECT_FALSE(exists("r_result.txt"));
  EXPECT_EQ(rc.skippedfiles, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(screen.boxes, std::vector<std::string>{words::kNoWords});
  EXPECT_EQ(std::count(screen.memo.begin(), screen.memo.end(), "No words in b.txt"), 1);

  rc.inputfiles.clear();
  // Emptied so that the check below sees the second run's skipped file alone.
  rc.skippedfiles.clear();
  ASSERT_TRUE(runover({"12 34\r\n", "the\r\n"}));
  // Two files were given, yet the header has the wording for one: it goes by the files counted.
  const std::string header =
      "Input file was:       b.txt\r\nOutfile file was:     r_result.txt\r\n\r\n"
      "Total tokens:            1\r\n";
  EXPECT_EQ(results().substr(0, header.size()), header);
  EXPECT_EQ(rc.skippedfiles, std::vector<std::string>{"a.txt"});
}

std::string tail(const std::string& text, std::size_t lines) {
  std::size_t at = text.size();
  for (std::size_t k = 0; k <= lines && at != std::string::npos && at > 0; ++k)
    at = text.rfind('\n', at - 1);
  // With fewer lines than asked for, rfind runs out of line breaks and the whole text is returned.
  return at == std::string::npos ? text : text.substr(at + 1);
}

TEST_F(CountingRunTest, RankAndCumulativePercent) {
  // Ten tokens: THE 5, A 3, OF 2. The last column adds up the shares down the list: 5 of 10 is 50,
  // 8 of 10 is 80, 10 of 10 is 100.
  ASSERT_TRUE(runover({"the of a the a the\r\nof the a the\r\n"}));
  EXPECT_EQ(tail(results(), 3),
            "THE                                              1          5        50.00\r\n"
            "A                                                2          3        80.00\r\n"
            "OF                                               3          2       100.00\r\n");
}

TEST_F(CountingRunTest, TextLayoutFillsWordsToFortyColumnsWithAtLeastOneBlank) {
  const std::string w39(39, 'N'), w40(40, 'M');
  screen.setoption(TOption::kAlphabetically, true);
  ASSERT_TRUE(runover({w39 + " " + w40 + "zzz " + w40 + " ox\r\n"}));
  const std::string text = results();
  // A word is filled to 40 columns but gets at least one blank, so a word of 40 letters pushes its
  // numbers one column to the right. The alphabetical list puts one more blank before the count.
  // With 4 tokens, the word counted twice stands at 50 percent and the next at 75.
  for (const std::string& line : {w40 + "  " + "           2\r\n", w39 + "  " + "           1\r\n",
                                  "OX" + std::string(38, ' ') + " " + "           1\r\n",
                                  w40 + " " + "         1          2        50.00\r\n",
                                  w39 + " " + "         2          1        75.00\r\n"})
    EXPECT_NE(text.find("\n" + line), std::string::npos) << line;
}

// A CR alone ends a line too, as in the profiler, so no word runs on over it.
TEST_F(CountingRunTest, LinesEndAtLfCrLfOrCrAloneCtrlZEndsTheFile) {
  // Inside a line Ctrl-Z only parts words, so X and Y are both counted. At the start of a line it
  // ends the file, and five and six are never reached. The literal is split there because the f of
  // five would be read as a hex digit.
  ASSERT_TRUE(
      runover({"one\r\ntwo\rthree\nx\x1Ay\r\x1A"
               "five\nsix\n"}));
  EXPECT_EQ(alphalist(), (Lines{{"ONE", 1}, {"THREE", 1}, {"TWO", 1}, {"X", 1}, {"Y", 1}}));
}

TEST_F(CountingRunTest, ClassFileOfTheStartUpDirectoryIsUsed) {
  // Class 2 starts a word and can also go on with one; class 1 only goes on. So abba is one word
  // and cab gives AB. The table lists small letters only and is applied before the change to
  // capitals, so the ABBA in the text gives no word.
  writefile("Talvik.TXT", "# only a starts and b continues\r\na 2\r\nb 1\r\n");
  ASSERT_TRUE(runover({"abba cab ABBA\r\n"}));
  EXPECT_EQ(alphalist(), (Lines{{"AB", 1}, {"ABBA", 1}}));
}

TEST_F(CountingRunTest, StatusTextEveryThousandTokens) {
  struct Case {
    int tokens;
    std::vector<std::string> statuses;
  };
  const Case cases[] = {
      {999, {"Counting Words ..."}},
      {1000, {"Counting Words ...", "Words Counted: 1000"}},
      {2001, {"Counting Words ...", "Words Counted: 1000", "Words Counted: 2000"}}};
  for (const Case& c : cases) {
    std::string text;
    // Ten words to a line, so the count towards 1000 has to carry on over many lines.
    for (int i = 0; i < c.tokens; ++i) text += i % 10 == 9 ? "w\r\n" : "w ";
    screen.statuses.clear();
    rc.inputfiles.clear();
    ASSERT_TRUE(runover({text}));
    EXPECT_EQ(screen.statuses, c.statuses) << c.tokens;
  }
}

TEST_F(CountingRunTest, MemoOfAFinishedRun) {
  // The number of memo lines is checked exactly below, so this old line would show if a run didn't
  // clear the memo first.
  screen.memo = {"from before"};
  screen.setoption(TOption::kAlphabetically, true);
  ASSERT_TRUE(runover({"a b\r\n", "b c\r\n"}));
  // regex_match must cover the whole line, so the blanks at the end of the time lines are checked
  // too. Dates, times and memory differ from run to run and are matched by shape only.
  const std::vector<std::string> patterns = {
      "Start Time \\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d ",
      "Memory in use: \\d+",
      "Starting to count words",
      "\\.\\.\\. count finished!",
      "Number of unique words: 3",
      "Memory in use: \\d+",
      " ",
      "Writing results file \\.\\.\\.",
      "",
      " \\.\\.\\. in alphabetical order \\.\\.\\.",
      " \\.\\.\\. in frequency order \\.\\.\\.",
      "\\.\\.\\. Finished",
      "Finish Time \\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d ",
      "Time Taken 00:00:\\d\\d:\\d\\d\\d "};
  // This must stop the test on a mismatch, since the loop indexes the memo by the size of
  // patterns.
  ASSERT_EQ(screen.memo.size(), patterns.size());
  for (std::size_t i = 0; i < patterns.size(); ++i)
    EXPECT_TRUE(std::regex_match(screen.memo[i], std::regex(patterns[i]))) << screen.memo[i];
  EXPECT_EQ(rc.totaltokens, 4);
  EXPECT_EQ(screen.resultslabel, "r_result.txt");
}

TEST_F(CountingRunTest, ElapsedTimeFormat) {
  using namespace std::chrono;
  EXPECT_EQ(words::formatelapsed(milliseconds(0)), "00:00:00:000 ");
  // Hours wrap at a day: 25 hours show as 01. A negative span, below, is shown as zero.
  EXPECT_EQ(words::formatelapsed(hours(25) + minutes(4) + seconds(5) + milliseconds(67)),
            "01:04:05:067 ");
  EXPECT_EQ(words::formatelapsed(-seconds(3)), "00:00:00:000 ");
}

TEST_F(CountingRunTest, NoSaveNameStopsBeforeAnyFile) {
  // These lines must be gone afterwards: the memo is reset even when the run stops for want of a
  // results name.
  screen.memo = {"one", "two"};
  writefile("a.txt", "words\r\n");
  rc.inputfiles = {"a.txt"};
  EXPECT_FALSE(words::countwords(rc));
  EXPECT_EQ(screen.boxes, std::vector<std::string>{
                              "No Save file selected, use the save option to select a file"});
  EXPECT_EQ(screen.memo, (std::vector<std::string>{" ", " "}));
  EXPECT_TRUE(screen.statuses.empty());
  EXPECT_EQ(rc.resultsname, "");
}

// The files of the scratch directory, sorted.
std::vector<std::string> directoryentries() {
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    entries.push_back(entry.path().filename().string());
  // directory_iterator gives entries in no fixed order, so they are sorted before a test compares
  // them with a list.
  std::sort(entries.begin(), entries.end());
  return entries;
}

TEST_F(CountingRunTest, FailedChecksLeaveTheEarlierResultsFileAsItWas) {
  const std::string noinput = "No file selected, use the open option to select a file";
  const std::string noneread = "None of the input files could be read, can't continue!";
  struct Case {
    std::vector<std::string> inputs;
    bool frequency;
    std::string box;
    std::string lastmemo;
  };
  writefile("a.txt", "the cat\r\n");
  std::filesystem::create_directory("adir");
  // An empty name among the inputs stops the run although a.txt could be read, and is noticed only
  // after counting has been announced. Having no input, or no list chosen, is noticed before that.
  // The last memo line tells these cases apart.
  const Case cases[] = {
      {{}, true, noinput, " "},
      {{"a.txt", ""}, true, noinput, "Starting to count words"},
      {{"missing.txt"}, true, noneread, "Couldn't find missing.txt!"},
      {{"adir", "missing.txt"}, true, noneread, "Couldn't find missing.txt!"},
      {{"a.txt"}, false, words::kNothingToWrite, " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    writefile("r_result.txt", "old results");
    screen.boxes.clear();
    screen.memo = {"before"};
    screen.setoption(TOption::kByFrequency, c.frequency);
    rc.inputfiles = c.inputs;
    rc.resultsname = "r_result.txt";
    EXPECT_FALSE(words::countwords(rc));
    EXPECT_EQ(screen.boxes, std::vector<std::string>{c.box});
    EXPECT_EQ(screen.memo.back(), c.lastmemo);
    EXPECT_EQ(results(), "old results");
    // The whole directory is compared, so a temporary file left behind by a failed run would show
    // as well.
    EXPECT_EQ(directoryentries(), (std::vector<std::string>{"a.txt", "adir", "r_result.txt"}));
  }
}

// A screen that keeps the files the run skipped, as the command line names them.
struct SkipScreen : words::HeadlessScreen {
  std::vector<std::string> skipped;
  std::vector<std::string> errors;
  void inputskipped(const std::string& name, const std::string& reason) override {
    skipped.push_back(name + ": " + reason);
  }
  // The base class still gets the message, so recording errors here doesn't take anything away
  // from its own handling.
  void logged(words::TMessageKind kind, const std::string& text) override {
    if (kind == words::TMessageKind::kError) errors.push_back(text);
    HeadlessScreen::logged(kind, text);
  }
};

TEST_F(CountingRunTest, InputsThatCannotBeOpenedAreSkipped) {
  SkipScreen skipscreen;
  // The fixture's rc is tied to the fixture's screen, so this test needs a context of its own to
  // have its overrides called.
  words::TRunContext run{skipscreen};
  run.progdir = dir.path();
  writefile("a.txt", "the cat\r\n");
  writefile("b.txt", "the dog\r\n");
  std::filesystem::create_directory("adir");
  struct Case {
    std::vector<std::string> inputs;
    std::vector<std::string> counted;
    std::vector<std::string> skipped;
    std::vector<std::string> memo;  // the lines between the count and "... count finished!"
  };
  // Each case has three inputs, as the box text checked below says "of 3". A directory counts as
  // found but unreadable, so its message gives the reason, while a missing file gets the shorter
  // one.
  const Case cases[] = {
      {{"a.txt", "missing.txt", "b.txt"},
       {"a.txt", "b.txt"},
       {"missing.txt: No such file or directory"},
       {"Couldn't find missing.txt!"}},
      {{"adir", "a.txt", "gone/b.txt"},
       {"a.txt"},
       {"adir: Is a directory", "gone/b.txt: No such file or directory"},
       {"Couldn't read adir: Is a directory", "Couldn't find gone/b.txt!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputs[1]);
    skipscreen.skipped.clear();
    skipscreen.boxes.clear();
    run.inputfiles = c.inputs;
    run.resultsname = "r_result.txt";
    ASSERT_TRUE(words::countwords(run));
    EXPECT_EQ(run.countedfiles, c.counted);
    EXPECT_EQ(skipscreen.skipped, c.skipped);
    EXPECT_TRUE(skipscreen.errors.empty());
    const auto finished =
        std::find(skipscreen.memo.begin(), skipscreen.memo.end(), "... count finished!");
    // Must hold before the next line, which steps back from finished by that many entries and
    // would otherwise leave the memo's range.
    ASSERT_GE(finished - skipscreen.memo.begin(), static_cast<long>(c.memo.size()));
    EXPECT_EQ(std::vector<std::string>(finished - c.memo.size(), finished), c.memo);
    EXPECT_EQ(skipscreen.boxes,
              std::vector<std::string>{"Skipped " + std::to_string(c.skipped.size()) + " of 3 " +
                                       "input files, which couldn't be read; the results leave "
                                       "them out"});
    // Each counted file holds two words, so skipped files add nothing to the total.
    EXPECT_EQ(run.totaltokens, 2 * static_cast<std::int32_t>(c.counted.size()));
  }
  // The last case counted only a.txt, hence the wording for a single input.
  EXPECT_EQ(readfile("r_result.txt").rfind("Input file was:       a.txt\r\n", 0), 0u);
}

TEST_F(CountingRunTest, ARunStartsFromEmptyTrees) {
  ASSERT_TRUE(runover({"the cat the\r\n"}));
  // Called directly, so the inputs are the same as before. Counts carried over from the first run
  // would give THE 4 and a total of 6.
  ASSERT_TRUE(words::countwords(rc));
  EXPECT_EQ(alphalist(), (Lines{{"CAT", 1}, {"THE", 2}}));
  EXPECT_EQ(rc.totaltokens, 3);
  EXPECT_EQ(rc.trees.uniquewords, 2);
}

TEST_F(CountingRunTest, TooManyTokensStopTheRunInsteadOfOverflowing) {
  // A small limit lets a few words reach it. Exactly 5 tokens still pass; 3 and then 4 go over it
  // in the second file.
  rc.maxtokens = 5;
  ASSERT_TRUE(runover({"a b c\r\n", "d e\r\n"}));
  EXPECT_TRUE(screen.boxes.empty());
  const std::string earlier = results();

  rc.inputfiles.clear();
  EXPECT_FALSE(runover({"a b c\r\n", "d e f g\r\n"}));
  EXPECT_EQ(screen.boxes, std::vector<std::string>{
                              "Too many words: a run counts at most 5 words, can't continue!"});
  EXPECT_EQ(results(), earlier);  // the stopped run leaves it as it was
}

TEST_F(CountingRunTest, RunForcesTheExtensionOfTheLayout) {
  // The option is set without CSVFormatClick, so it is the run itself that turns r_result.txt into
  // r_result.csv.
  screen.setoption(TOption::kCsvFormat, true);
  ASSERT_TRUE(runover({"x\r\n"}));
  EXPECT_EQ(rc.resultsname, "r_result.csv");
  EXPECT_EQ(screen.resultslabel, "r_result.csv");
  EXPECT_TRUE(exists("r_result.csv"));
}

TEST_F(CountingRunTest, ResultsFileThatCannotBeCreatedRaisesIoError) {
  writefile("a.txt", "x\r\n");
  rc.inputfiles = {"a.txt"};
  rc.resultsname = "no/such/dir/r_result.txt";
  // Caught by hand because the message is compared as well: the path, then the system's reason.
  // FAIL covers the case where nothing is thrown.
  try {
    words::countwords(rc);
    FAIL() << "no IoError";
  } catch (const common::IoError& e) {
    EXPECT_EQ(std::string(e.what()), "no/such/dir/r_result.txt: No such file or directory");
  }
}

// A screen that notes how far each text is read, and can cancel the run from there as a window's
// Cancel does from its own thread.
struct ReadingScreen : words::HeadlessScreen {
  std::vector<std::pair<int, std::int64_t>> reads;
  std::function<void()> onread;
  void textread(int text, std::int64_t bytes) override {
    reads.emplace_back(text, bytes);
    // Called after the entry is added, so the read that cancels a run is itself in the list. The
    // test is needed because calling an empty std::function throws.
    if (onread) onread();
  }
};

// Lines of two words, enough of them for several chunks.
std::string manylines(int count) {
  std::string text;
  // Each line is 13 bytes, so 60000 of them make 780000. The remainder by 7 keeps the vocabulary
  // at eight words however long the text is.
  for (int i = 0; i < count; ++i) text += "alpha beta" + std::to_string(i % 7) + "\r\n";
  return text;
}

TEST(CountingRunProgress, EachTextIsReadToItsSizeAndCancelKeepsTheEarlierResults) {
  testing_support::ScratchDir dir;
  ReadingScreen screen;
  words::TRunContext rc{screen};
  rc.progdir = dir.path();
  writefile("a.txt", manylines(60000));
  writefile("b.txt", "one two\r\n");
  rc.inputfiles = {"a.txt", "b.txt"};
  rc.resultsname = "r_result.txt";
  ASSERT_TRUE(words::countwords(rc));
  ASSERT_GT(screen.reads.size(), 2u);
  // Pairs compare by text first and then by bytes, so sorted means the texts come in order and the
  // byte count never goes back within one.
  EXPECT_TRUE(std::is_sorted(screen.reads.begin(), screen.reads.end()));
  EXPECT_EQ(screen.reads.front().first, 0);
  const auto asize = static_cast<std::int64_t>(std::filesystem::file_size("a.txt"));
  // A first report short of the file's size shows that the text is read in pieces and not in one
  // go.
  EXPECT_LT(screen.reads.front().second, asize);
  // The 9 bytes are "one two" and its CR LF.
  EXPECT_EQ(screen.reads.back(), std::make_pair(1, std::int64_t{9}));
  const auto aend = std::find_if(screen.reads.begin(), screen.reads.end(),
                                 [](const auto& read) { return read.first == 1; });
  // The entry before the first one of text 1 is the last one of a.txt, which must have reached the
  // full size.
  EXPECT_EQ(std::prev(aend)->second, asize);

  writefile("r_result.txt", "old results");
  screen.reads.clear();
  // Cancels at the first report. The single entry expected below shows that the run stops before
  // it reads another piece or opens b.txt.
  screen.onread = [&rc] { rc.cancel = true; };
  EXPECT_FALSE(words::countwords(rc));
  EXPECT_EQ(screen.reads.size(), 1u);
  EXPECT_EQ(screen.memo.back(), "Cancelled: the results file is not written");
  EXPECT_TRUE(screen.boxes.empty());
  EXPECT_EQ(readfile("r_result.txt"), "old results");
  EXPECT_EQ(directoryentries(), (std::vector<std::string>{"a.txt", "b.txt", "r_result.txt"}));
}

}  // namespace
