// Whole runs of both programs over texts and lists in Windows-1252, UTF-8 and UTF-16: the same
// counts whatever the encoding, files rewritten in their own encoding, results files in UTF-8
// when a run read Unicode, and characters outside Windows-1252 counted and logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/charclasses.h"
#include "common/encoding.h"
#include "kestrom/core/lists/headword_list.h"
#include "kestrom/core/lists/move_copy.h"
#include "kestrom/core/press/run_driver.h"
#include "test_support.h"
#include "words/core/counting_run.h"
#include "words/core/headless_screen.h"

namespace {

using kestrom::TOption;
using testing_support::readfile;
using testing_support::utf16;
using testing_support::writefile;

// One short letter, in Windows-1252 and, written out independently, in UTF-8: accents, curly
// quotes, dashes, an ellipsis and the euro sign.
const std::vector<std::string> kLetter1252 = {
    "Dear Ren\xE9\x65,",
    "\x93I don\x92t think it\x92s na\xEFve,\x94 the caf\xE9 owner said \x96 and he was right\x85",
    "The r\xE9sum\xE9 cost 5\x80 \x97 a fa\xE7\x61\x64\x65 of course.",
};
// Must stay the same text as the Windows-1252 letter, character for character. Letters such as e
// after an accent are written as \x65 because a plain e would be read as another digit of the hex
// escape before it.
const std::vector<std::string> kLetterUtf8 = {
    "Dear Ren\xC3\xA9\x65,",
    "\xE2\x80\x9CI don\xE2\x80\x99t think it\xE2\x80\x99s na\xC3\xAFve,\xE2\x80\x9D the "
    "caf\xC3\xA9 owner said \xE2\x80\x93 and he was right\xE2\x80\xA6",
    "The r\xC3\xA9sum\xC3\xA9 cost 5\xE2\x82\xAC \xE2\x80\x94 a fa\xC3\xA7\x61\x64\x65 of course.",
};

// The line end follows every line, the last one included.
std::string joined(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// One encoded copy of the letter; the name is what a failed comparison prints.
struct Variant {
  std::string name;
  std::string bytes;
};

// The letter in every encoding, with CR LF and with LF line ends.
std::vector<Variant> variants() {
  std::vector<Variant> all;
  // Five encodings times two line ends give ten variants. The second argument of utf16 selects
  // big-endian order.
  for (const std::string end : {"\r\n", "\n"}) {
    const std::string tag = end == "\n" ? " LF" : " CRLF";
    const std::string utf8 = joined(kLetterUtf8, end);
    all.push_back({"Windows-1252" + tag, joined(kLetter1252, end)});
    all.push_back({"UTF-8" + tag, utf8});
    all.push_back({"UTF-8 with mark" + tag, "\xEF\xBB\xBF" + utf8});
    all.push_back({"UTF-16 LE" + tag, utf16(utf8, false)});
    all.push_back({"UTF-16 BE" + tag, utf16(utf8, true)});
  }
  return all;
}

// The results file from the summary on, without the clock and heap lines at its end.
std::string reportrows(const std::string& results) {
  // Cuts off what differs from run to run, so that two runs can be compared byte for byte. If
  // either marker is missing the whole file is returned, and the failed comparison then shows what
  // was really written.
  const std::size_t from = results.find("WORD LIST");
  const std::size_t to = results.find(" time taken was");
  return from == std::string::npos || to == std::string::npos ? results
                                                              : results.substr(from, to - from);
}

// Runs the first program on three small word lists in the current directory. The harness lives for
// the whole test, so options, the encoding setting and the screen's memo carry over from one run
// to the next, and a test that searches the memo after a second run clears it first.
class EncodedRunTest : public ::testing::Test {
 protected:
  testing_support::Harness h;

  void SetUp() override {
    // DON, T, IT and S are listed because an apostrophe ends a word: "don't" is counted as DON and
    // T. A line that starts with a TAB belongs to the family of the headword above it. The third
    // list is in Windows-1252, so by default only the text or a replaced list can bring Unicode
    // into a run.
    writefile("BASEWRD1.txt", "THE\r\nI\r\nSAY\r\n\tSAID\r\nTHINK\r\nDON\r\nIT\r\nS\r\nT\r\n");
    writefile("BASEWRD2.txt", "OWNER\r\nCOURSE\r\nRIGHT\r\n");
    writefile("BASEWRD3.txt", "CAF\xC9\r\nNA\xCFVE\r\nR\xC9SUM\xC9\r\n");
    h.press.lists.progdir = "./";
    h.rc.settings.resultsname = "out.txt";
  }
  std::string run(const std::vector<std::string>& inputs) {
    // Replaces the texts of the previous run, and returns the raw bytes of the results file, in
    // whatever encoding they were written.
    h.press.texts = inputs;
    h.run();
    EXPECT_FALSE(h.rc.control.stoprun);
    return readfile("out.txt");
  }
};

TEST_F(EncodedRunTest, EveryEncodingGivesTheRowsOfWindows1252) {
  h.press.resultsencoding = common::TResultsEncoding::kWindows1252;  // so the bytes compare
  writefile("letter.txt", joined(kLetter1252, "\r\n"));
  const std::string expected = reportrows(run({"letter.txt"}));
  // The three lines give 2, 15 and 7 words, 24 in all; the figure 5 is not one of them. This check
  // and the next make sure the reference itself is right, since otherwise ten equally wrong runs
  // would pass.
  ASSERT_NE(expected.find("Total                        24"), std::string::npos) << expected;
  ASSERT_NE(expected.find("CAF\xC9"), std::string::npos);
  for (const Variant& v : variants()) {
    writefile("letter.txt", v.bytes);
    h.screen.memo.clear();
    EXPECT_EQ(reportrows(run({"letter.txt"})), expected) << v.name;
    // Every character of the letter exists in Windows-1252, so no variant may report one outside
    // it, and a leading mark must not be reported either.
    EXPECT_TRUE(std::none_of(
        h.screen.memo.begin(), h.screen.memo.end(),
        [](const std::string& line) { return line.find("outside") != std::string::npos; }))
        << v.name;
  }
}

TEST_F(EncodedRunTest, Utf8ResultsLineUpInCharacters) {
  writefile("letter.txt", joined(kLetterUtf8, "\r\n"));
  const std::string results = run({"letter.txt"});
  EXPECT_EQ(common::fileencoding("out.txt"), common::TEncoding::kUtf8);
  // Every type row starts with the word filled to 30 characters, then a TAB.
  for (const char* word : {"CAF\xC3\x89", "NA\xC3\x8FVE", "R\xC3\x89SUM\xC3\x89", "THE"}) {
    // The line end before the word and the blank after it tie the match to the start of a row, and
    // at + 2 below then steps over that CR LF.
    const std::size_t at = results.find(std::string("\r\n") + word + " ");
    ASSERT_NE(at, std::string::npos) << word;
    const std::size_t tab = results.find('\t', at);
    const std::string cell = results.substr(at + 2, tab - at - 2);
    // Counts the bytes that do not have the form 10xxxxxx, which is one for each UTF-8 character.
    // CAFÉ is 5 bytes but 4 characters, so its filled cell is 31 bytes long and still counts 30.
    // THE is the plain case, where both numbers are 30.
    const auto characters = std::count_if(cell.begin(), cell.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    EXPECT_EQ(characters, 30) << word;
  }
  // A Windows-1252 run, or the setting, keeps today's encoding.
  writefile("letter.txt", joined(kLetter1252, "\r\n"));
  EXPECT_NE(run({"letter.txt"}).find("\r\nCAF\xC9 "), std::string::npos);
  EXPECT_EQ(common::fileencoding("out.txt"), common::TEncoding::kWindows1252);
}

TEST_F(EncodedRunTest, AUnicodeListAloneMakesTheResultsUtf8) {
  // Here the text stays in Windows-1252 and one list is UTF-8, which is enough to switch the
  // results file; the explicit setting below overrides that.
  writefile("BASEWRD3.txt",
            "\xEF\xBB\xBF"
            "CAF\xC3\x89\r\n");
  writefile("letter.txt", joined(kLetter1252, "\r\n"));
  run({"letter.txt"});
  EXPECT_EQ(common::fileencoding("out.txt"), common::TEncoding::kUtf8);
  h.press.resultsencoding = common::TResultsEncoding::kWindows1252;
  run({"letter.txt"});
  EXPECT_EQ(common::fileencoding("out.txt"), common::TEncoding::kWindows1252);
}

TEST_F(EncodedRunTest, UpdateKeepsTheListsEncodingAndMark) {
  // The letter has one café and one naïve, so CAFÉ goes from 2 to 3 and NAÏVE, which had no
  // number, gets 1. CAFÉS does not occur and is written with 0.
  const std::string list =
      "\xEF\xBB\xBF"
      "CAF\xC3\x89 2\r\n\tCAF\xC3\x89S\r\nNA\xC3\x8FVE\r\n";
  writefile("BASEWRD3.txt", list);
  writefile("letter.txt", joined(kLetterUtf8, "\r\n"));
  h.screen.setoption(TOption::kUpdateBaseWords, true);
  run({"letter.txt"});
  EXPECT_EQ(readfile("BASEWRD3.txt"),
            "\xEF\xBB\xBF"
            "CAF\xC3\x89 3\r\n\tCAF\xC3\x89S 0\r\nNA\xC3\x8FVE 1\r\n");
}

TEST_F(EncodedRunTest, MarkedTextsKeepTheirTextsEncoding) {
  h.screen.setoption(TOption::kMarkTexts, true);
  // The legend comes after the file's mark and before the text, and takes the text's encoding, as
  // the UTF-16 cases show.
  const std::string legend =
      "\r\nUnmarked words are in Basewrd1.txt\r\n"
      "Words marked with <2> are in Basewrd2.txt\r\n"
      "Words marked with <3> are in Basewrd3.txt\r\n"
      "Words marked with <!> are not in any of the lists\r\n\r\n";
  const std::string line =
      "\xE2\x80\x9CI don\xE2\x80\x99t, na\xC3\xAFve caf\xC3\xA9 owner\xE2\x80\x9D";
  const std::string marked =
      "\xE2\x80\x9CI don\xE2\x80\x99t, na\xC3\xAFve<3> caf\xC3\xA9<3> owner<2>\xE2\x80\x9D";
  // The whole copy is compared. In the case outside Windows-1252, the Greek letters get no <!>
  // because they are not read as words, and the emoji separates café from owner, so both are found
  // in their lists. The line with a lone omega loses its blanks at both ends, while the line
  // starting with # keeps its trailing ones.
  const struct {
    const char* name;
    std::string text;
    std::string mrk;
  } cases[] = {
      {"UTF-8", line + "\r\n", legend + marked + "\r\n"},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + line + "\r\n",
       "\xEF\xBB\xBF" + legend + marked + "\r\n"},
      {"UTF-16 LE", utf16(line + "\r\n", false), utf16(legend + marked + "\r\n", false)},
      // What Windows-1252 lacks stays in the copy; blanks at the ends are trimmed as ever.
      {"Outside Windows-1252",
       "\xCE\xB1\xCE\xB2 caf\xC3\xA9\xF0\x9F\x98\x80owner\r\n  \xCE\xA9  \r\n# \xCE\xB1  \r\n",
       legend + "\xCE\xB1\xCE\xB2 caf\xC3\xA9<3>\xF0\x9F\x98\x80owner<2>\r\n\xCE\xA9\r\n# \xCE\xB1 "
                " \r\n"},
      {"UTF-16 BE outside Windows-1252", utf16("\xCE\xB1 owner \xCE\xB2\r\n", true),
       utf16(legend + "\xCE\xB1 owner<2> \xCE\xB2\r\n", true)},
  };
  for (const auto& c : cases) {
    writefile("t.txt", c.text);
    // From the second case on t.mrk already exists, so overwriting has to be allowed for the new
    // copy to replace it.
    h.rc.options.optoverwrite = true;
    h.screen.setoption(TOption::kOverwriteMarkedTexts, true);
    run({"t.txt"});
    EXPECT_EQ(readfile("t.mrk"), c.mrk) << c.name;
  }
}

TEST_F(EncodedRunTest, OutsideCharactersAreSpacesAndOneLogLine) {
  h.press.resultsencoding = common::TResultsEncoding::kWindows1252;
  writefile("letter.txt", "the owner\r\nthe owner\r\nthe owner\r\n");
  // The reference has spaces where the second text has other characters. Equal rows therefore show
  // that each such character separated words and added none.
  const std::string plain = reportrows(run({"letter.txt"}));
  // A Greek word, an emoji and a byte that UTF-8 does not allow, the last past the first 64 KiB.
  writefile("letter.txt", "the\xCE\xB1\xCE\xB2owner\r\nthe \xF0\x9F\x98\x80 owner\r\n" +
                              std::string(70000, ' ') + "the\xFFowner\r\n");
  h.screen.memo.clear();
  EXPECT_EQ(reportrows(run({"letter.txt"})), plain);
  const auto lines = std::count_if(
      h.screen.memo.begin(), h.screen.memo.end(),
      [](const std::string& line) { return line.find("outside") != std::string::npos; });
  // One line sums up the file: alpha, beta, the emoji and the invalid byte make 4, so the emoji's
  // four bytes count as one character. The first is alpha, U+03B1.
  EXPECT_EQ(lines, 1);
  EXPECT_NE(
      std::find(h.screen.memo.begin(), h.screen.memo.end(),
                "  4 characters outside Windows-1252 read as spaces (first: U+03B1 at line 1)"),
      h.screen.memo.end());
  EXPECT_NE(readfile("out.txt").find("  4 characters outside Windows-1252"), std::string::npos);
}

TEST_F(EncodedRunTest, UnicodeFileNamesAreShownInTheResultsFileEncoding) {
  writefile("caf\xC3\xA9.txt", joined(kLetterUtf8, "\r\n"));
  const std::string results = run({"caf\xC3\xA9.txt"});
  EXPECT_NE(results.find(" Processing file: caf\xC3\xA9.txt\r\n"), std::string::npos);
  // The screen's memo gets the name in Windows-1252 even though the results file of the same run
  // has it in UTF-8.
  EXPECT_NE(std::find(h.screen.memo.begin(), h.screen.memo.end(), " Processing file: caf\xE9.txt"),
            h.screen.memo.end());
  h.press.resultsencoding = common::TResultsEncoding::kWindows1252;
  EXPECT_NE(run({"caf\xC3\xA9.txt"}).find(" Processing file: caf\xE9.txt\r\n"), std::string::npos);
  h.screen.setoption(TOption::kMarkTexts, true);
  run({"caf\xC3\xA9.txt"});
  // The copy is named after the real file name, not after the Windows-1252 form shown in the
  // results.
  EXPECT_TRUE(testing_support::exists("caf\xC3\xA9.mrk"));
}

TEST_F(EncodedRunTest, ListEditingKeepsEachFilesEncoding) {
  const std::string mark = "\xEF\xBB\xBF";
  // The CAFÉ family has counts of 0 and is the one moved, together with its member; NAÏVE has a
  // count of 2 and stays.
  writefile("BASEWRD1.txt", mark + "CAF\xC3\x89 0\r\n\tCAF\xC3\x89S 0\r\nNA\xC3\x8FVE 2\r\n");
  h.screen.everyanswer = true;  // OK to the question asked before any file changes
  kestrom::TMoveCopyOptions options;
  options.to = "fresh";
  ASSERT_EQ(kestrom::movecopybasewords(h.rc.settings, h.rc.screen, h.rc.log, options),
            kestrom::TListEditEnd::kDone);
  // The moved-from list and a new target are both in the source's encoding, mark and all.
  EXPECT_EQ(readfile("BASEWRD1.txt"), mark + "NA\xC3\x8FVE 2\r\n");
  EXPECT_EQ(readfile("fresh.txt"), mark + "CAF\xC3\x89 0\r\n\tCAF\xC3\x89S 0\r\n");
  // An existing Windows-1252 target stays Windows-1252.
  writefile("old.txt", "R\xC9SUM\xC9 1\r\n");
  options.from = "fresh";
  options.to = "old";
  // Copying leaves the words in fresh.txt, which the headword list further down still needs as its
  // source.
  options.copywords = true;
  ASSERT_EQ(kestrom::movecopybasewords(h.rc.settings, h.rc.screen, h.rc.log, options),
            kestrom::TListEditEnd::kDone);
  // The words are added after the existing line and converted on the way: C3 89 in the source
  // becomes C9 here.
  EXPECT_EQ(readfile("old.txt"), "R\xC9SUM\xC9 1\r\nCAF\xC9 0\r\n\tCAF\xC9S 0\r\n");

  kestrom::THeadwordOptions heads;
  heads.from = "fresh";
  heads.to = "heads";
  ASSERT_EQ(kestrom::makeheadwordlist(h.rc.settings, h.rc.screen, h.rc.log, heads),
            kestrom::TListEditEnd::kDone);
  // Appended without a second mark.
  ASSERT_EQ(kestrom::makeheadwordlist(h.rc.settings, h.rc.screen, h.rc.log, heads),
            kestrom::TListEditEnd::kDone);
  // The second call appends, so CAFÉ appears twice after a single mark. The indented CAFÉS and the
  // counts are left out.
  EXPECT_EQ(readfile("heads.txt"), mark + "CAF\xC3\x89\r\nCAF\xC3\x89\r\n");
}

TEST(ApostropheClassTest, TypographicApostropheFollowsThePlainOne) {
  testing_support::ScratchDir dir;
  // Without an entry of its own the typographic apostrophe takes the class of the plain one. An
  // entry of its own wins, even when it is 0, and may be written in UTF-8. If neither is named the
  // class is 0.
  const struct {
    const char* name;
    std::string classfile;
    std::uint8_t expected;
  } cases[] = {
      {"ApostropheNamed", "' 1\r\n", 1},
      {"BothNamed", "' 1\r\n\x92 0\r\n", 0},
      {"NamedInUtf8", "' 1\r\n\xE2\x80\x99 2\r\n", 2},
      {"ApostropheNotNamed", "A 2\r\n", 0},
  };
  for (const auto& c : cases) {
    writefile("classes.txt", c.classfile);
    common::TCharClasses table;
    ASSERT_TRUE(common::loadcharclasses(table, "classes.txt", common::TDefaultClasses::kProfiler));
    // 146 is 0x92, the typographic apostrophe in Windows-1252; the table is indexed by that code
    // even when the class file is in UTF-8.
    EXPECT_EQ(table.cls[146], c.expected) << c.name;
  }
}

// Runs the second program on one text at a time. The context is built from the screen, so the
// screen has to be declared before it.
class WordsEncodingTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir dir;
  words::HeadlessScreen screen;
  words::TRunContext rc{screen};
  void SetUp() override {
    rc.progdir = dir.path();
    screen.setoption(words::TOption::kAlphabetically, true);
  }
  // Writes the text, counts it and returns the results from the totals on, without the heading
  // before them. The results must contain "Total tokens", because substr throws when the search
  // finds nothing. Tests that need the first bytes read the file again themselves.
  std::string count(const std::string& text, bool csv = false) {
    writefile("in.txt", text);
    rc.inputfiles = {"in.txt"};
    screen.setoption(words::TOption::kCsvFormat, csv);
    rc.resultsname = csv ? "r_result.csv" : "r_result.txt";
    EXPECT_TRUE(words::countwords(rc));
    const std::string results = readfile(rc.resultsname);
    return results.substr(results.find("Total tokens"));
  }
};

TEST_F(WordsEncodingTest, EveryEncodingGivesTheListsOfWindows1252) {
  rc.resultsencoding = common::TResultsEncoding::kWindows1252;
  const std::string expected = count(joined(kLetter1252, "\r\n"));
  // Makes sure the accented word was counted in the reference before the ten variants are compared
  // with it.
  ASSERT_NE(expected.find("CAF\xC9"), std::string::npos);
  for (const Variant& v : variants()) EXPECT_EQ(count(v.bytes), expected) << v.name;
}

TEST_F(WordsEncodingTest, Utf8ResultsAndTheCsvMark) {
  const std::string text = count(joined(kLetterUtf8, "\r\n"));
  // The word, upper-cased, is filled to 40 characters, not bytes.
  EXPECT_NE(text.find("CAF\xC3\x89" + std::string(36, ' ') + "            1\r\n"),
            std::string::npos);
  // Plain text results begin directly with their heading and have no mark, even in UTF-8. A CSV
  // file gets the mark when it is UTF-8, and the last check shows that a Windows-1252 one does
  // not.
  EXPECT_EQ(readfile("r_result.txt").substr(0, 3), "Inp");
  count(joined(kLetterUtf8, "\r\n"), true);
  EXPECT_EQ(readfile("r_result.csv").substr(0, 3), "\xEF\xBB\xBF");
  count(joined(kLetter1252, "\r\n"), true);
  EXPECT_EQ(readfile("r_result.csv").substr(0, 3), "Inp");
}

TEST_F(WordsEncodingTest, OutsideCharactersGetOneMemoLine) {
  // Three Greek letters are counted; é is not, because Windows-1252 has it.
  count("caf\xC3\xA9 \xCE\xB1\xCE\xB2\xCE\xB3 x\r\n");
  EXPECT_NE(
      std::find(screen.memo.begin(), screen.memo.end(),
                " 3 characters outside Windows-1252 read as spaces (first: U+03B1 at line 1)"),
      screen.memo.end());
}

}  // namespace
