// What both command lines do alike: the words they read out of a text (letter case, line ends,
// a line without end, a long run of letters, letters Windows-1252 lacks), the memory a line of any
// length costs, how they show a file name with control characters on the terminal, the file -o
// names, quiet runs, a declined overwrite, and help that fits the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/encoding.h"
#include "test_support.h"

namespace {

using testing_support::joinedwords;
using testing_support::Outcome;
using testing_support::readfile;
using testing_support::writefile;
using testing_support::wrotelines;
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
      testing_support::runprogram(KESTROM_BIN, "-q --yes -o out_kestrom.txt --csv r.csv text.txt");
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
      testing_support::runprogram(WORDS_BIN, "-q --yes --csv --alpha --no-freq -o w.csv text.txt");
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
    const Outcome k =
        testing_support::runprogram(KESTROM_BIN, "--yes -o out_kestrom.txt --csv r.csv text.txt");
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
        WORDS_BIN, "--yes --csv --alpha --no-freq --encoding windows-1252 -o w.csv text.txt");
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
      {KESTROM_BIN, "-q --yes -o out_kestrom.txt --csv r.csv text.txt", "r.csv",
       "word,list,family,range,count,F1", 4},
      {KESTROM_BIN, "-q --yes --mark --overwrite -o out_kestrom.txt --csv r.csv text.txt", "r.csv",
       "word,list,family,range,count,F1", 4},
      {WORDS_BIN, "-q --yes --csv --alpha --no-freq -o w.csv text.txt", "w.csv",
       "Word Type,Frequency", 1},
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
      {KESTROM_BIN, "--yes -o out_kestrom.txt t?]0*.txt missing.txt", "out_kestrom.txt", true},
      {WORDS_BIN, "--yes -o w.txt t?]0*.txt missing.txt", "w.txt", false},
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

// Every file under the current folder but the runner's own, with its bytes.
std::map<std::string, std::string> filesnow() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    const std::string name = entry.path().lexically_relative(".").string();
    if (entry.is_regular_file() && !name.starts_with("program.")) files[name] = readfile(name);
  }
  return files;
}

class OutputTest : public BothProgramsTest {
 protected:
  void SetUp() override {
    BothProgramsTest::SetUp();
    writefile("a.txt", "The cat sat.\r\n");
    std::filesystem::create_directory("sub");
    writefile("sub/b.txt", "A dog.\r\n");
  }
};

// -o FILE writes FILE, whatever its dots and extension, and with --csv too; with --batch FILE is
// the folder of the per-text results.
TEST_F(OutputTest, OutputNamesTheFileItself) {
  struct Case {
    const char* binary;
    const char* args;
    std::vector<std::string> written;  // in the order written
    const char* holds;                 // text at the start of each
  };
  const Case cases[] = {
      {KESTROM_BIN, "-o results.txt a.txt", {"results.txt"}, " Processing file: a.txt"},
      {KESTROM_BIN, "-o report.v2.txt a.txt", {"report.v2.txt"}, " Processing file: a.txt"},
      {KESTROM_BIN, "-o results a.txt", {"results"}, " Processing file: a.txt"},
      {KESTROM_BIN, "-o sub/run.out a.txt", {"sub/run.out"}, " Processing file: a.txt"},
      {KESTROM_BIN,
       "--batch -o res.v2 a.txt sub/b.txt",
       {"res.v2/a_kestrom.txt", "res.v2/b_kestrom.txt"},
       " Processing file: "},
      {WORDS_BIN, "-o my.out.txt a.txt", {"my.out.txt"}, "Input file was:       a.txt"},
      {WORDS_BIN, "-o results a.txt", {"results"}, "Input file was:       a.txt"},
      {WORDS_BIN, "--csv -o counts.txt a.txt", {"counts.txt"}, "Input file was:,a.txt"},
      {WORDS_BIN, "--csv -o counts a.txt", {"counts"}, "Input file was:,a.txt"},
  };
  const auto before = filesnow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome o = testing_support::runprogram(c.binary, c.args);
    EXPECT_EQ(o.status, 0) << o.err;
    std::vector<std::string> wrote, added;
    for (const std::string& name : c.written) wrote.push_back("Wrote " + name);
    EXPECT_EQ(wrotelines(o.out), wrote);
    for (const auto& [name, bytes] : filesnow()) {
      if (before.count(name) != 0) continue;
      added.push_back(name);
      EXPECT_TRUE(bytes.starts_with(c.holds)) << name << ": " << bytes.substr(0, 40);
    }
    std::vector<std::string> expected = c.written;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(added, expected);
    for (const std::string& name : c.written) std::filesystem::remove(name);
  }
}

// The checks that keep a run from writing over what it reads see the name as given.
TEST_F(OutputTest, OutputChecksSeeTheNameAsGiven) {
  struct Case {
    const char* binary;
    const char* args;
    const char* message;  // in stderr
  };
  const Case cases[] = {
      {KESTROM_BIN, "-q --yes -o ./a.txt a.txt", "kestrom: a.txt: same as results file\n"},
      {KESTROM_BIN, "-q --yes -o r.json --json r.json a.txt",
       "kestrom: The JSON report r.json is also the results file, cannot run\n"},
      {WORDS_BIN, "-q --yes -o ./a.txt a.txt", "words: a.txt: same as results file\n"},
      {WORDS_BIN, "-q --yes -o r.json --json r.json a.txt",
       "words: cannot write r.json: it is the results file\n"},
  };
  const auto before = filesnow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome o = testing_support::runprogram(c.binary, c.args);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(filesnow(), before);
  }
  for (const char* binary : {KESTROM_BIN, WORDS_BIN}) {
    SCOPED_TRACE(binary);
    writefile("out.txt", "earlier");
    const Outcome o = testing_support::runprogram(binary, "-q --no -o out.txt a.txt");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_NE(readfile("out.txt"), "earlier");
  }
}

// With -q and --yes a run that succeeds says nothing: an overwrite question that --yes answers
// is not shown.
TEST_F(OutputTest, QuietRunPrintsNothing) {
  struct Case {
    const char* setup;  // shell commands run first
    const char* binary;
    const char* args;
  };
  const Case cases[] = {
      {"touch out.txt", KESTROM_BIN, "-q --yes -o out.txt a.txt"},
      {"mkdir -p res && touch res/a_kestrom.txt res/b_kestrom.txt", KESTROM_BIN,
       "-q --yes --batch -o res --html res/r.html a.txt sub/b.txt"},
      {"touch out.txt a.mrk r.json r.html", KESTROM_BIN,
       "-q --yes -d . --update --mark -o out.txt --html r.html --json r.json a.txt"},
      {"", KESTROM_BIN, "move-copy -q --yes --to moved"},
      {"", KESTROM_BIN, "headwords -q --yes --to heads"},
      {"touch out.txt", WORDS_BIN, "-q --yes -o out.txt a.txt"},
      {"touch out.csv r.json", WORDS_BIN, "-q --yes --csv --json r.json -o out.csv a.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    testing_support::writeownwordlists();
    ASSERT_EQ(std::system(c.setup), 0);
    const Outcome o = testing_support::runprogram(c.binary, c.args);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
  }
}

// An existing results file kept by --no-clobber ends the command before it reads or writes
// anything, and says so; -o FILE replaces one without a question, whatever --no answers.
TEST_F(OutputTest, NoClobberKeepsTheResultsFileAndWritesNothing) {
  struct Case {
    const char* binary;
    const char* args;
    const char* err;
  };
  const Case cases[] = {
      {KESTROM_BIN, "--no-clobber -d . --update --mark -o out.txt a.txt",
       "kestrom: kept out.txt; nothing written\n"},
      {KESTROM_BIN, "-q --no-clobber --json r.json -o out.txt a.txt",
       "kestrom: kept out.txt; nothing written\n"},
      {WORDS_BIN, "--no-clobber -o out.txt a.txt", "words: kept out.txt; nothing written\n"},
      {WORDS_BIN, "--no-clobber --json r.json -o out.txt a.txt",
       "words: kept out.txt; nothing written\n"},
  };
  writefile("out.txt", "earlier");
  const auto before = filesnow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome o = testing_support::runprogram(c.binary, c.args);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(filesnow(), before);
  }
}

// Help lines fit the terminal, and are 80 columns wide when the help goes elsewhere; the width
// changes only where the lines break.
TEST_F(BothProgramsTest, HelpFitsTheTerminal) {
  // script(1) runs the program on a terminal of its own.
  const bool terminal = std::system("script -qec true /dev/null </dev/null >/dev/null 2>&1") == 0;
  struct Case {
    const char* binary;
    const char* args;
    std::size_t columns;  // 80: not on a terminal
  };
  const Case cases[] = {
      {KESTROM_BIN, "--help", 80}, {KESTROM_BIN, "--help-all", 80},       {WORDS_BIN, "--help", 80},
      {KESTROM_BIN, "--help", 60}, {KESTROM_BIN, "move-copy --help", 50}, {WORDS_BIN, "--help", 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " in " + std::to_string(c.columns) + " columns");
    const Outcome plain = testing_support::runprogram(c.binary, c.args);
    ASSERT_EQ(plain.status, 0);
    std::string help = plain.out;
    if (c.columns != 80) {
      if (!terminal) continue;
      const Outcome shown = testing_support::runprogram(
          "script", "-qec \"stty cols " + std::to_string(c.columns) + " && exec '" + c.binary +
                        "' " + c.args + "\" /dev/null");
      ASSERT_EQ(shown.status, 0) << shown.err;
      help = shown.out;
      std::erase(help, '\r');
      EXPECT_EQ(joinedwords(help), joinedwords(plain.out));
    }
    std::size_t longest = 0;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(line.size(), c.columns) << line;
      longest = std::max(longest, line.size());
    }
    EXPECT_GT(longest, c.columns - 10) << help;
  }
}

}  // namespace
