// What both command lines do alike: the words they read out of a text (letter case, line ends,
// a line without end, a long run of letters, letters Windows-1252 lacks), the memory a line of any
// length costs, and how they show a file name with control characters on the terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/encoding.h"
#include "test_support.h"

namespace {

using testing_support::Outcome;
using testing_support::readfile;
using testing_support::writefile;
using Counts = std::map<std::string, int>;

// The rows after the line header of a CSV file, first two fields as word and count; a field
// index of the count column.
Counts csvcounts(const std::string& csv, const std::string& header, std::size_t countfield) {
  Counts counts;
  std::istringstream in(csv);
  bool rows = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!rows) {
      rows = line.ends_with(header);
      continue;
    }
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    if (fields.size() > countfield) counts[fields[0]] = std::stoi(fields[countfield]);
  }
  return counts;
}

// The types kestrom counts in text.txt, with their counts, from its CSV report (UTF-8), in
// Windows-1252.
Counts kestromcounts() {
  const Outcome o =
      testing_support::runprogram(KESTROM_BIN, "-q --yes -o out --csv r.csv text.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  Counts counts;
  for (const auto& [word, count] :
       csvcounts(readfile("r.csv"), "word,list,family,range,count,F1", 4)) {
    std::string inner = word;
    common::TDecodeReport report;
    inner.resize(common::decodeutf8(inner.data(), inner.size(), report, 1));
    counts[inner] = count;
  }
  return counts;
}

// The word forms words counts in text.txt, with their counts, from its CSV results.
Counts wordscounts() {
  const Outcome o =
      testing_support::runprogram(WORDS_BIN, "-q --yes --csv --alpha --no-freq -o w text.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  return csvcounts(readfile("w.csv"), "Word Type,Frequency", 1);
}

class BothProgramsTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir dir;
  void SetUp() override { testing_support::writeownwordlists(); }
};

struct ReadingCase {
  const char* name;
  std::string text;
  Counts kestrom;
  Counts words;
};

// A run of 10,000 letters: one word, kept at each program's stored length.
std::string longrun() {
  std::string run;
  for (int i = 0; i < 10000; ++i) run += static_cast<char>('a' + i % 26);
  return run;
}

// Both programs read the same words out of a text; only their stored lengths (30 and 40
// characters) and words' forms with digits differ.
TEST_F(BothProgramsTest, ReadTheSameWords) {
  const std::string run = longrun();
  std::string upperrun;
  for (char c : run) upperrun += static_cast<char>(c - 'a' + 'A');
  const ReadingCase cases[] = {
      // Every Windows-1252 letter is upper-cased, accented ones too.
      {"AccentedLettersFoldToOneWord",
       "Caf\xE9 caf\xE9 CAF\xC9 cr\xEApes CR\xCAPES na\xEFve\r\n",
       {{"CAF\xC9", 3}, {"CR\xCAPES", 2}, {"NA\xCFVE", 1}},
       {{"CAF\xC9", 3}, {"CR\xCAPES", 2}, {"NA\xCFVE", 1}}},
      // A carriage return without a line feed ends a line, so a comment line after one is passed
      // over by kestrom, and no word runs on over it in words.
      {"LoneCarriageReturnEndsALine",
       "one two\rthree\r# four\rfive\r\n",
       {{"ONE", 1}, {"TWO", 1}, {"THREE", 1}, {"FIVE", 1}},
       {{"ONE", 1}, {"TWO", 1}, {"THREE", 1}, {"FOUR", 1}, {"FIVE", 1}}},
      {"LongRunOfLettersIsOneWord",
       "x " + run + " y\r\n",
       {{"X", 1}, {upperrun.substr(0, 30), 1}, {"Y", 1}},
       {{"X", 1}, {upperrun.substr(0, 40), 1}, {"Y", 1}}},
  };
  for (const ReadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    writefile("text.txt", c.text);
    EXPECT_EQ(kestromcounts(), c.kestrom);
    EXPECT_EQ(wordscounts(), c.words);
  }
}

// A letter that Windows-1252 lacks, composed or decomposed, is read as its base letter, so that
// the word it stands in stays whole; the log of each program says how many characters the text
// held that Windows-1252 lacks and how each was read.
TEST_F(BothProgramsTest, LettersWindows1252LacksAreReadAsTheirBaseLetters) {
  const std::string lodz =
      "L\xD3"
      "DZ";  // Łódź: Ó is in Windows-1252, Ł and ź are not
  const struct {
    const char* name;
    std::string text;  // UTF-8
    Counts counts;     // the same in both programs, in Windows-1252
    std::string log;
  } cases[] = {
      {"Composed",
       "\xC5\x81\xC3\xB3\x64\xC5\xBA and Erd\xC5\x91s\r\n",
       {{lodz, 1}, {"AND", 1}, {"ERDOS", 1}},
       " 3 characters outside Windows-1252 read as their base letters (first: U+0141 at line 1)"},
      // The marks of a decomposed letter are joined to the letter before them.
      {"Decomposed",
       "\xC5\x81o\xCC\x81"
       "dz\xCC\x81\r\nTimi\xC8\x99oara\r\n",
       {{lodz, 1}, {"TIMISOARA", 1}},
       " 4 characters outside Windows-1252 read as their base letters (first: U+0141 at line 1)"},
      // A letter without a base in Windows-1252 is still read as a space.
      {"WithGreek",
       "\xCE\xB1\xCE\xB2 \xC5\x81\xC3\xB3\x64\xC5\xBA\r\n",
       {{lodz, 1}},
       " 4 characters outside Windows-1252: 2 read as their base letters, 2 as spaces (first: "
       "U+03B1 at line 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writefile("text.txt", c.text);
    const Outcome k = testing_support::runprogram(KESTROM_BIN, "--yes -o out --csv r.csv text.txt");
    ASSERT_EQ(k.status, 0) << k.err;
    EXPECT_NE(k.out.find(c.log + "\n"), std::string::npos) << k.out;
    Counts kestrom;
    for (const auto& [word, count] :
         csvcounts(readfile("r.csv"), "word,list,family,range,count,F1", 4)) {
      std::string inner = word;
      common::TDecodeReport report;
      inner.resize(common::decodeutf8(inner.data(), inner.size(), report, 1));
      kestrom[inner] = count;
    }
    EXPECT_EQ(kestrom, c.counts);
    const std::string results = readfile("out_kestrom.txt");  // UTF-8, as the text was
    for (const auto& [word, count] : c.counts)
      EXPECT_NE(results.find(common::toutf8(word)), std::string::npos) << word;
    const Outcome w = testing_support::runprogram(
        WORDS_BIN, "--yes --csv --alpha --no-freq --encoding windows-1252 -o w text.txt");
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_NE(w.out.find(c.log + "\n"), std::string::npos) << w.out;
    EXPECT_EQ(csvcounts(readfile("w.csv"), "Word Type,Frequency", 1), c.counts);
  }
}

// A text of 16 MB on one line, without a line end: both programs count it in the memory of a
// text of short lines, also when kestrom marks it.
TEST_F(BothProgramsTest, ALineWithoutEndIsReadInBoundedMemory) {
  const std::string forms[] = {"alpha", "beta", "gamma", "delta"};
  std::string line;
  Counts expected;
  int tokens = 0;
  for (std::size_t i = 0; line.size() < (16u << 20); ++i, ++tokens) {
    line += forms[i % 4] + " ";
    ++expected[common::uppercased1252(forms[i % 4])];
  }
  writefile("text.txt", line);
  const int kib = 96 * 1024;
  struct Case {
    const char* binary;
    const char* args;
    const char* results;
    const char* header;
    std::size_t countfield;
  };
  const Case cases[] = {
      {KESTROM_BIN, "-q --yes -o out --csv r.csv text.txt", "r.csv",
       "word,list,family,range,count,F1", 4},
      {KESTROM_BIN, "-q --yes --mark --overwrite -o out --csv r.csv text.txt", "r.csv",
       "word,list,family,range,count,F1", 4},
      {WORDS_BIN, "-q --yes --csv --alpha --no-freq -o w text.txt", "w.csv", "Word Type,Frequency",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    if (testing_support::runlimited(c.binary, kib, "--version").status != 0)
      GTEST_SKIP() << "the program does not start in 96 MB";
    std::remove(c.results);
    const Outcome o = testing_support::runlimited(c.binary, kib, c.args);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(csvcounts(readfile(c.results), c.header, c.countfield), expected);
  }
  // The marked copy: every word marked, the blank at the line's end left out.
  const std::string marked = readfile("text.mrk");
  int marks = 0;
  for (std::size_t at = marked.find("<!>"); at != std::string::npos;
       at = marked.find("<!>", at + 3))
    ++marks;
  EXPECT_EQ(marks, tokens + 1);  // and the legend's
  EXPECT_TRUE(marked.ends_with("<!>\r\n")) << marked.substr(marked.size() - 40);
}

// A file name's control characters (here an escape sequence that would set the terminal's
// title) are shown as \xHH on the terminal and in the results file; the name stays as it is.
TEST_F(BothProgramsTest, ControlCharactersOfFileNamesAreShownEscaped) {
  const std::string name = "t\x1B]0;owned\x07.txt";
  writefile(name, "The cat.\r\n");
  const std::string shown = "t\\x1B]0;owned\\x07.txt";
  struct Case {
    const char* binary;
    std::string args;
    std::string results;
    bool logsname;  // the log on stdout names the texts
  };
  // The shell finds the name by a pattern.
  const Case cases[] = {
      {KESTROM_BIN, "--yes -o out t?]0*.txt missing.txt", "out_kestrom.txt", true},
      {WORDS_BIN, "--yes -o w t?]0*.txt missing.txt", "w.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binary);
    const Outcome o = testing_support::runprogram(c.binary, c.args);
    EXPECT_EQ(o.status, 1);  // missing.txt
    for (const std::string& text : {o.out, o.err, readfile(c.results)}) {
      EXPECT_EQ(text.find('\x1B'), std::string::npos) << text;
      EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
    }
    if (c.logsname) {
      EXPECT_NE(o.out.find(shown), std::string::npos) << o.out;
    }
    EXPECT_NE(readfile(c.results).find(shown), std::string::npos);
  }
}

}  // namespace
