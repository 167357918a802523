// The word scanner: words cut from a line, upper-casing, the class file's effect and the scan
// of whole input files with their progress lines.
#include "kestrom/core/scan/scanner.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/codepage.h"
#include "common/textfile.h"
#include "common/word_cutter.h"
#include "kestrom/core/scan/token_stream.h"
#include "kestrom/core/store/node_store.h"
#include "test_support.h"

namespace {

using kestrom::TWordNode;
using testing_support::Harness;
using testing_support::readfile;
using testing_support::writefile;

using Lines = std::vector<std::string>;
using Words = std::vector<std::string>;

// A run prepared as at its start: empty trees, block 0, the class table from progdir.
class ScannerTest : public ::testing::Test {
 protected:
  ScannerTest() { startrun(); }

  void startrun() {
    kestrom::TRunContext& rc = h.rc;
    rc.trees.typeroots.clear();
    rc.trees.famroots.clear();
    rc.counts.totaltokens = 0;
    rc.control.fileindex = 1;  // the first file of a run, whose words count in slot 1
    rc.store.reset(kestrom::kTreeFileName);
    kestrom::loadcharclasses(rc.settings, rc.log);
  }

  void openresults() {
    h.rc.files.resultsfile = std::make_unique<common::TextWriter>("results.txt");
  }
  std::string results() {
    h.rc.files.resultsfile->flush();
    return readfile("results.txt");
  }

  void scan(const std::string& name, const std::string& bytes) {
    writefile(name, bytes);
    kestrom::scanfile(h.rc, name);
  }

  // The stored form of each token the scan's token stream cuts from the line raw, with where its
  // run ends.
  std::vector<std::pair<std::string, std::size_t>> tokens(const std::string& raw) {
    writefile("line.txt", raw);
    common::LineReader reader("line.txt", common::LineRule::kAnyLineEnd);
    const common::TMappedTableLens upper(h.rc.settings.charclasses, common::kUpper1252.map);
    kestrom::TTokenStream stream(reader, upper);
    std::vector<std::pair<std::string, std::size_t>> found;
    kestrom::TToken token;
    while (stream.next(token)) found.emplace_back(token.stored, token.end);
    return found;
  }
  Words words(const std::string& raw) {
    Words found;
    for (const auto& [word, end] : tokens(raw)) found.push_back(word);
    return found;
  }

  void collect(std::int32_t n, std::map<std::string, TWordNode>& out) {
    if (n == -1) return;
    TWordNode node;
    kestrom::readnode(h.rc, n, node, "test");
    collect(node.left, out);
    out[node.word.str()] = node;
    collect(node.right, out);
  }
  // Every type of the type tree with its node.
  std::map<std::string, TWordNode> types() {
    std::map<std::string, TWordNode> out;
    for (int c = kestrom::kFirstRootCode; c < 256; ++c) collect(h.rc.trees.typeroots.root[c], out);
    return out;
  }
  std::map<std::string, int> typecounts() {
    std::map<std::string, int> out;
    for (const auto& [word, node] : types()) out[word] = node.typefreq;
    return out;
  }

  Harness h;
};

struct LineCase {
  const char* name;
  std::string raw;  // Windows-1252 bytes before upper-casing
  Words expected;
};

// The case's name, which the test log shows.
std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.name; }

const LineCase kLines[] = {
    {"WordsAcrossPunctuation",
     "it's well-known, 1999 \xC5ngstr\xF6m",
     {"IT", "S", "WELL-KNOWN", "\xC5NGSTR\xD6M"}},
    {"DigitInsideWord", "A-1B", {"A-1B"}},
    {"HyphenCannotStart", "-AB", {"AB"}},
    {"DigitsAndHyphens", "X-RAY 3-D B-52 --AB-- 2ND 1999", {"X-RAY", "D", "B-52", "AB--", "ND"}},
    {"Apostrophe", "don't", {"DON", "T"}},
    {"AccentedLowerCase", "\xE9t\xE9 na\xEFve", {"\xC9T\xC9", "NA\xCFVE"}},
    {"AccentedSeparators", "\xC0\xD7\xC1 \xD0\xDE\xDF\xF7", {"\xC0", "\xC1"}},
    {"Empty", "", {}},
    {"SeparatorsOnly", " ,.;'", {}},
    // A longer run is one word, kept at its first 30 characters.
    {"CutAt30RestOfTheRunPassedOver", std::string(30, 'A') + "-1B x", {std::string(30, 'A'), "X"}},
    {"CutAt30LettersPassedOver", std::string(30, 'A') + "BC", {std::string(30, 'A')}},
    {"CutAt30InsideHyphenatedWord", std::string(29, 'A') + "-BC", {std::string(29, 'A') + "-"}},
};

class NextWordTest : public ScannerTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(NextWordTest, DefaultTable) { EXPECT_EQ(words(GetParam().raw), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Lines, NextWordTest, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScannerTest, LongRunOfLettersIsOneWordOfItsFirst30Characters) {
  std::string line;
  for (int i = 0; i < 65; ++i) line += static_cast<char>('A' + i % 26);
  line += " XY";
  const std::vector<std::pair<std::string, std::size_t>> expected = {{line.substr(0, 30), 65},
                                                                     {"XY", 68}};
  EXPECT_EQ(tokens(line), expected);
}

TEST(UpperCasing, Windows1252) {
  for (int c = 0; c < 256; ++c) {
    int expected = c;
    if ((c >= 'a' && c <= 'z') || (c >= 224 && c <= 254 && c != 247)) expected = c - 32;
    if (c == 154) expected = 138;
    if (c == 156) expected = 140;
    if (c == 158) expected = 142;
    if (c == 255) expected = 159;
    EXPECT_EQ(static_cast<unsigned char>(common::upcase1252(static_cast<char>(c))), expected)
        << "code " << c;
  }
}

TEST_F(ScannerTest, ScansFileIntoTypeTreeAndLogs) {
  openresults();
  scan("text.txt",
       "it's well-known, 1999 \xC5ngstr\xF6m\r\n"
       "#include this\n"
       "   #include this\n"
       "\n"
       "A-1B -AB #C\n"
       "\t  it\x01");
  EXPECT_EQ(typecounts(), (std::map<std::string, int>{{"A-1B", 1},
                                                      {"AB", 1},
                                                      {"C", 1},
                                                      {"IT", 2},
                                                      {"S", 1},
                                                      {"WELL-KNOWN", 1},
                                                      {"\xC5NGSTR\xD6M", 1}}));
  EXPECT_EQ(h.rc.counts.totaltokens, 8);
  EXPECT_EQ(h.screen.memo, (Lines{" Processing file: text.txt", " ", "  Number of lines: 6",
                                  "  Number of words: 8", " "}));
  EXPECT_EQ(results(),
            " Processing file: text.txt\r\n\r\n"
            "\r\n"
            "  Number of lines: 6\r\n"
            "  Number of words: 8\r\n\r\n");
}

// A CR alone ends a line, as LF and CR LF do: the lines are counted, a comment after one is
// passed over, and an empty line between starts a sentence.
TEST_F(ScannerTest, CrAloneEndsALine) {
  openresults();
  scan("text.txt", "one Two\rthree\r# four\r\rSix seven\r\nSix\r");
  EXPECT_EQ(typecounts(), (std::map<std::string, int>{
                              {"ONE", 1}, {"SEVEN", 1}, {"SIX", 2}, {"THREE", 1}, {"TWO", 1}}));
  EXPECT_EQ(h.screen.memo, (Lines{" Processing file: text.txt", " ", "  Number of lines: 6",
                                  "  Number of words: 6", " "}));
  // Two stands inside a sentence; Six only at the starts of lines after an empty line and after
  // the first line of its own (no full stop ends it, so the second Six is inside one).
  EXPECT_EQ(h.rc.evidence.at(types().at("TWO").nodenum), kestrom::kSeenCapitalMid);
  EXPECT_EQ(h.rc.evidence.at(types().at("SIX").nodenum),
            kestrom::kSeenCapitalInitial | kestrom::kSeenCapitalMid);
}

TEST_F(ScannerTest, TokensAddUpOverFilesButEachFileCountsItsOwnWords) {
  scan("one.txt", "A B\n");
  scan("two.txt", "C\n");
  EXPECT_EQ(h.rc.counts.totaltokens, 3);
  EXPECT_EQ(h.screen.memo[3], "  Number of words: 2");
  EXPECT_EQ(h.screen.memo[8], "  Number of words: 1");
}

TEST_F(ScannerTest, EmptyFile) {
  openresults();
  scan("empty.txt", "");
  EXPECT_TRUE(types().empty());
  EXPECT_EQ(h.screen.memo, (Lines{" Processing file: empty.txt", " ", "  Number of lines: 0",
                                  "  Number of words: 0", " "}));
  EXPECT_EQ(results(),
            " Processing file: empty.txt\r\n\r\n\r\n  Number of lines: 0\r\n"
            "  Number of words: 0\r\n\r\n");
}

TEST_F(ScannerTest, ProgressCountsEveryThousandLinesFiveToAMemoLine) {
  openresults();
  std::string text;
  for (int i = 0; i < 11000; ++i) text += i % 2 ? "A\n" : "\n";
  scan("long.txt", text);
  EXPECT_EQ(typecounts(), (std::map<std::string, int>{{"A", 5500}}));
  EXPECT_EQ(
      h.screen.memo,
      (Lines{" Processing file: long.txt", "  0001000,  0002000,  0003000,  0004000,  0005000, ",
             "  0006000,  0007000,  0008000,  0009000,  0010000, ", "  0011000, ",
             "  Number of lines: 11000", "  Number of words: 5500", " "}));
  EXPECT_EQ(results(),
            " Processing file: long.txt\r\n\r\n"
            " 0001000,  0002000,  0003000,  0004000,  0005000,  \r\n"
            " 0006000,  0007000,  0008000,  0009000,  0010000,  \r\n"
            " 0011000, \r\n"
            "  Number of lines: 11000\r\n"
            "  Number of words: 5500\r\n\r\n");
}

struct WordPerfectCase {
  const char* name;
  std::string bytes;
  bool skipped;
};

// The case's name, which the test log shows.
std::ostream& operator<<(std::ostream& os, const WordPerfectCase& c) { return os << c.name; }

const WordPerfectCase kWordPerfect[] = {
    {"UpperW", "\xFFWPC\x01\x02\nHELLO\n", true},
    {"LowerW", "\xFFwpc\nHELLO\n", true},
    {"OnlyTwoBytes", "\xFFW", true},
    {"OtherSecondByte", "\xFFX\nHELLO\n", false},
    {"WFirst", "W\xFF\nHELLO\n", false},
    {"ByteAlone", "\xFF\nHELLO\n", false},
    {"BlankFirst", " \xFFW\nHELLO\n", false},
    {"SignatureOnSecondLine", "\n\xFFW\nHELLO\n", false},
};

class WordPerfectTest : public ScannerTest,
                        public ::testing::WithParamInterface<WordPerfectCase> {};

TEST_P(WordPerfectTest, SkippedOnlyWithSignature) {
  openresults();
  scan("doc.wpd", GetParam().bytes);
  if (GetParam().skipped) {
    EXPECT_EQ(h.screen.memo,
              (Lines{"ERROR  File doc.wpd is a Word Perfect File, skipping!", "   "}));
    EXPECT_EQ(results(), "ERROR  File doc.wpd is a Word Perfect File, skipping!\r\n   \r\n");
    EXPECT_TRUE(types().empty());
    EXPECT_EQ(h.rc.counts.totaltokens, 0);
  } else {
    EXPECT_EQ(h.screen.memo.front(), " Processing file: doc.wpd");
    EXPECT_EQ(types().count("HELLO"), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(FirstBytes, WordPerfectTest, ::testing::ValuesIn(kWordPerfect),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScannerTest, BinaryFileIsScannedLikeText) {
  std::string block;
  for (int c = 0; c < 256; ++c) block += static_cast<char>(c);
  // Lines (an LF or a CR alone ends one): bytes 0-9 and 11-12 of the first block; twice 14-255
  // of a block with 0-9 of the next, and 11-12; 14-255 of the last; a line with a NUL inside.
  scan("data.bin", block + block + block + "\nAB" + std::string(1, '\0') + "CD\x1a\x7f");
  // Each run over the codes 14-255 gives A-Z twice (a-z are upper-cased) and the three runs of
  // accented capitals twice; codes 0-32 at the line ends are trimmed.
  const std::map<std::string, int> expected = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 6},
      {"\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF", 6},
      {"\xD1\xD2\xD3\xD4\xD5\xD6", 6},
      {"\xD9\xDA\xDB\xDC\xDD", 6},
      {"AB", 1},
      {"CD", 1}};
  EXPECT_EQ(typecounts(), expected);
  EXPECT_EQ(h.screen.memo[2], "  Number of lines: 8");
  EXPECT_EQ(h.screen.memo[3], "  Number of words: 26");
}

TEST_F(ScannerTest, TenMegabyteLine) {
  const std::size_t length = 10u << 20;
  scan("big.txt", std::string(length, 'A') + " b\n");
  const std::map<std::string, int> expected = {{std::string(30, 'A'), 1}, {"B", 1}};
  EXPECT_EQ(typecounts(), expected);
  EXPECT_EQ(h.rc.counts.totaltokens, 2);
}

TEST_F(ScannerTest, SlotOfTheCurrentFile) {
  struct Case {
    bool batch;
    int fileindex;
    int slot;
  };
  for (Case c : {Case{false, 1, 1}, Case{false, 3, 3}, Case{false, 32, 32}, Case{true, 3, 1},
                 Case{true, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << "batch " << c.batch << " file " << c.fileindex);
    startrun();
    h.rc.options.optbatch = c.batch;
    h.rc.control.fileindex = c.fileindex;
    scan("in.txt", "X x\n");
    const TWordNode node = types().at("X");
    EXPECT_EQ(node.typefreq, 2);
    for (int k = 1; k <= 32; ++k) EXPECT_EQ(node.filefreq[k], k == c.slot ? 2 : 0) << k;
  }
}

TEST_F(ScannerTest, ClassFileOfCommentsOnlyFindsNoWord) {
  writefile("Kestrom.TXT", "# no classes\n\n#A 2\n");
  startrun();
  scan("in.txt", "HELLO WORLD 123 -\n");
  EXPECT_TRUE(types().empty());
  EXPECT_EQ(h.rc.counts.totaltokens, 0);
}

TEST_F(ScannerTest, UpperCasingComesBeforeClassing) {
  // Both the lower- and the upper-case codes start words, so the types show which one was seen.
  writefile("kestrom.txt",
            "\x9A 2\n\x8A 2\n\x9C 2\n\x8C 2\n\x9E 2\n\x8E 2\n\xFF 2\n\x9F 2\n\xF7 2\n"
            "\xC0 2\n\xE0 2\n\xDE 2\n\xFE 2\n");
  startrun();
  scan("in.txt", "\x9A \x9C \x9E \xFF \xF7 \xE0\xFE\n");
  EXPECT_EQ(typecounts(),
            (std::map<std::string, int>{
                {"\x8A", 1}, {"\x8C", 1}, {"\x8E", 1}, {"\x9F", 1}, {"\xC0\xDE", 1}, {"\xF7", 1}}));
}

TEST_F(ScannerTest, CodeBelow65CanContinueButNotStartAWord) {
  writefile("kestrom.txt", "A 2\nB 2\n1 2\n- 2\n! 2\n");
  startrun();
  scan("in.txt", "1AB 11 -B A1 !A A! B-1\n");
  EXPECT_EQ(typecounts(), (std::map<std::string, int>{
                              {"A", 1}, {"A!", 1}, {"A1", 1}, {"AB", 1}, {"B", 1}, {"B-1", 1}}));
}

}  // namespace
