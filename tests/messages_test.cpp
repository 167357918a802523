// What both command lines say on stderr and how they exit when a command line is wrong, a text
// is missing or holds no words, or a base word file has lines it passes over; and what move-copy
// says about the counts it compares.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using testing_support::exists;
using testing_support::joinedwords;
using testing_support::Outcome;
using testing_support::readfile;
using testing_support::writefile;

const std::string kKestromHelp = "Try \"kestrom --help\" for more information.\n";
const std::string kWordsHelp = "Try \"words --help\" for more information.\n";

class MessagesTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir dir;
  void SetUp() override {
    testing_support::writeownwordlists();
    writefile("a.txt", "The cat sat.\r\n");
    writefile("empty.txt", "");
    writefile("digits.txt", "12 34\r\n# 56\r\n");
    // Lines a reader passes over: a member before any headword, a headword that is no word, and
    // counts beyond a count's range.
    std::filesystem::create_directory("bad");
    writefile("bad/BASEWRD1.txt",
              "\tstray 1\r\nthe 2\r\n\tthem 99999999999\r\n1234\r\ncat 88888888888\r\n");
    // A bad count that an update reads and then rewrites.
    std::filesystem::create_directory("upd");
    writefile("upd/BASEWRD1.txt", "# a list\r\nthe 2x3\r\n");
  }
};

// Each command line with every line it puts on stderr, its exit status, and whether it wrote
// out.txt: a usage error is 2, with the program's name before the message and one line that
// points to the help; a run stopped by its input is 1, each text left out told once by name.
TEST_F(MessagesTest, CommandLinesTellEachFaultOnceAndExitByItsKind) {
  struct Case {
    std::string program;  // "kestrom" or "words"
    std::string args;
    int status;
    std::string err;
    bool written;
  };
  const std::string nofile = ": No such file or directory\n";
  const Case cases[] = {
      // Usage errors, from the parser and from the checks after it.
      {"kestrom", "--bogus a.txt", 2,
       "kestrom: The following argument was not expected: --bogus\n" + kKestromHelp, false},
      {"kestrom", "-q -n 0 -o out.txt a.txt", 2,
       "kestrom: --lists: the number of base word files must be 1 to 32, not 0\n" + kKestromHelp,
       false},
      {"kestrom", "-q -n 33 -o out.txt a.txt", 2,
       "kestrom: --lists: the number of base word files must be 1 to 32, not 33\n" + kKestromHelp,
       false},
      {"kestrom", "-q --sort size -o out.txt a.txt", 2,
       "kestrom: --sort: size not in {alpha,freq,range,none}\n" + kKestromHelp, false},
      {"kestrom", "-q -o out.txt - -", 2,
       "kestrom: standard input (-) is one text, given once\n" + kKestromHelp, false},
      {"kestrom", "move-copy --number ten", 2,
       "kestrom: --number: The number \"ten\" is not a count: give a whole number from 0 to "
       "2147483647\nTry \"kestrom move-copy --help\" for more information.\n",
       false},
      {"words", "--bogus a.txt", 2,
       "words: The following argument was not expected: --bogus\n" + kWordsHelp, false},
      {"words", "-q --encoding latin1 -o out.txt a.txt", 2,
       "words: --encoding: must be auto, utf-8 or windows-1252\n" + kWordsHelp, false},
      {"words", "-q -o out.txt - -", 2,
       "words: standard input (-) is one text, given once\n" + kWordsHelp, false},
      // A missing text is one line, also when it was the only one, with the log on stdout too.
      {"kestrom", "-q -o out.txt missing.txt", 1, "kestrom: missing.txt" + nofile, false},
      {"kestrom", "-o out.txt missing.txt", 1, "kestrom: missing.txt" + nofile, false},
      {"kestrom", "-q -o out.txt missing.txt gone.txt", 1,
       "kestrom: missing.txt" + nofile + "kestrom: gone.txt" + nofile, false},
      {"words", "-q -o out.txt missing.txt", 1, "words: missing.txt" + nofile, false},
      {"words", "-o out.txt missing.txt", 1, "words: missing.txt" + nofile, false},
      // A text without words is left out by name; a run with no words writes nothing.
      {"kestrom", "-q -o out.txt empty.txt", 1, "kestrom: empty.txt: no words\n", false},
      {"kestrom", "-q -o out.txt empty.txt digits.txt", 1,
       "kestrom: empty.txt: no words\nkestrom: digits.txt: no words\n", false},
      {"kestrom", "-q -o out.txt digits.txt a.txt", 1, "kestrom: digits.txt: no words\n", true},
      {"kestrom", "-q --batch --yes digits.txt", 1, "kestrom: digits.txt: no words\n", false},
      {"words", "-q -o out.txt empty.txt", 1, "words: empty.txt: no words\n", false},
      {"words", "-q -o out.txt digits.txt missing.txt", 1,
       "words: digits.txt: no words\nwords: missing.txt" + nofile, false},
      {"words", "-q -o out.txt digits.txt a.txt", 1,
       "words: digits.txt: no words\nSkipped 1 of 2 input files, which couldn't be read or hold "
       "no words; the results leave them out\n",
       true},
      // The lines a base word file's reader passes over name the file and the line.
      {"kestrom", "-q -d bad -n 1 -o out.txt a.txt", 0,
       "kestrom: bad/BASEWRD1.txt:1: Member word in basewrd file has no associated headword! "
       "Skipping line: 1\n"
       "kestrom: bad/BASEWRD1.txt:3: Entry: THEMhas bad count value: 999999999 resetting to zero\n"
       "kestrom: bad/BASEWRD1.txt:4: Invalid Headword in basewrd file! Skipping line: 4\n"
       "kestrom: bad/BASEWRD1.txt:5: Entry: CAThas bad count value: 888888888 resetting to zero\n",
       true},
      {"kestrom", "-q -d upd -n 1 --update --yes -o out.txt a.txt", 0,
       "kestrom: upd/BASEWRD1.txt:2: Entry: THEhas bad count value: 2 resetting to zero\n"
       "kestrom: upd/BASEWRD1.txt:2: Entry: THEhas bad count value: 2 resetting to zero\n",
       true},
      {"kestrom", "move-copy -d bad --dry-run", 0,
       "kestrom: bad/BASEWRD1.txt:1: Member word in basewrd file has no associated headword! "
       "Skipping line: 1\n"
       "kestrom: bad/BASEWRD1.txt:3: Entry: THEMhas bad count value: 999999999 resetting to zero\n"
       "kestrom: bad/BASEWRD1.txt:4: Invalid Headword in basewrd file! Skipping line: 4\n"
       "kestrom: bad/BASEWRD1.txt:5: Entry: CAThas bad count value: 888888888 resetting to zero\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.args);
    std::filesystem::remove("out.txt");
    const Outcome o =
        testing_support::runprogram(c.program == "kestrom" ? KESTROM_BIN : WORDS_BIN, c.args);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(exists("out.txt"), c.written);
    // A text left out is left out of the results too.
    if (c.written) {
      EXPECT_EQ(readfile("out.txt").find("digits.txt"), std::string::npos);
    }
  }
  EXPECT_FALSE(exists("digits_kestrom.txt"));
}

// move-copy compares each word's count, a family going when one of its words passes, or with
// --family-totals the family's total; a dry run says which, and shows the counts it compared.
TEST_F(MessagesTest, MoveCopySaysWhichCountsItCompares) {
  writefile("BASEWRD1.txt", "cat 3\r\n\tcats 7\r\ndog 6\n");
  struct Case {
    const char* flags;
    std::vector<std::string> lines;  // in this order in the dry run's output
  };
  const Case cases[] = {
      {"--greater --number 5",
       {" A family goes when one of its words, the headword or a member, has a count greater "
        "than 5:",
        " Move 2 of 2 families from ", " CAT 3 (family 10): compared 3, 7\n",
        " DOG 6: compared 6\n"}},
      {"--family-totals --greater --number 9",
       {" A family goes when its total, the counts of its headword and members added, is "
        "greater than 9:",
        " Move 1 of 2 families from ", " CAT 3 (family 10): compared 10\n"}},
      {"--family-totals --greater --number 10", {" Move 0 of 2 families from "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const Outcome o =
        testing_support::runprogram(KESTROM_BIN, std::string("move-copy --dry-run ") + c.flags);
    EXPECT_EQ(o.status, 0) << o.err;
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
      at = o.out.find(line, at);
      ASSERT_NE(at, std::string::npos) << line << " in\n" << o.out;
    }
  }
  const std::string help =
      joinedwords(testing_support::runprogram(KESTROM_BIN, "move-copy --help").out);
  for (const char* says : {"Each word's count is compared, and a family goes when one of its words",
                           "With --family-totals each family's total is compared instead",
                           "--dry-run shows the counts compared"})
    EXPECT_NE(help.find(says), std::string::npos) << says << " in\n" << help;
}

}  // namespace
