// The words command line: exit status, memo lines on stdout, message boxes and errors on stderr,
// the overwrite question, skipped input files, the files written, and the window's options as
// flags.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using testing_support::exists;
using testing_support::readfile;
using testing_support::writefile;

using testing_support::Outcome;

// Runs words in the current directory with stdin not a terminal.
Outcome words(const std::string& args) { return testing_support::runprogram(WORDS_BIN, args); }

// True when text ends with end. An empty end matches any text, since the comparison then covers no
// characters.
bool endswith(const std::string& text, const std::string& end) {
  // The length test has to come first. For a text shorter than end the unsigned subtraction would
  // wrap to a huge position, and compare would throw std::out_of_range instead of giving false.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Each test gets its own fixture, with the scratch directory made before SetUp writes a.txt. The
// tests use relative names throughout, and two of them compare the entries of "." with an exact
// set, so a file added here would have to be added there too.
class WordsCliTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir dir;
  // This sentence fixes the numbers expected below: six tokens and five types, because "The" and
  // "the" both count as THE. Changing it breaks the totals, the CSV lists and the percentages.
  void SetUp() override { writefile("a.txt", "The cat sat on the mat.\r\n"); }
};

// The first run takes the default frequency list plus --alpha and the normal memo; the second
// turns off both the memo and the frequency list, so together they cover the text and the CSV
// layout.
TEST_F(WordsCliTest, RunPrintsMemoLinesAndWritesResults) {
  Outcome o = words("--alpha -o out_result.txt a.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  // rfind with position 0 can match only at the start of the string, so a result of 0 means the
  // output begins with this text.
  EXPECT_EQ(o.out.rfind("Start Time ", 0), 0u) << o.out;
  EXPECT_NE(o.out.find("\nNumber of unique words: 5\n"), std::string::npos);
  EXPECT_NE(o.out.find("\n ... in alphabetical order ...\n ... in frequency order ...\n"),
            std::string::npos);
  EXPECT_NE(o.out.find("\nTime Taken "), std::string::npos);
  EXPECT_TRUE(endswith(o.out, "\nWrote out_result.txt\n")) << o.out;
  EXPECT_EQ(o.err, "");
  const std::string results = readfile("out_result.txt");
  EXPECT_EQ(
      results.rfind("Input file was:       a.txt\r\nOutfile file was:     out_result.txt\r\n", 0),
      0u);
  EXPECT_NE(results.find("\r\nTHE                                                 2\r\n"),
            std::string::npos);

  o = words("-q --yes --csv --alpha --no-freq -o out_result.csv a.txt");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
  // Matching the end of the file, not just some part of it, also shows that no frequency list
  // follows the alphabetical one under --no-freq.
  EXPECT_TRUE(endswith(readfile("out_result.csv"),
                       "Total types:,5\r\n\r\n ... in alphabetical order ...\r\n\r\n"
                       "Word Type,Frequency\r\nCAT,1\r\nMAT,1\r\nON,1\r\nSAT,1\r\nTHE,2\r\n"));
}

// -o FILE replaces an existing file without a question; --no-clobber keeps it and ends the
// command.
TEST_F(WordsCliTest, ExistingResultsFileIsReplacedUnlessNoClobber) {
  writefile("out_result.txt", "keep");
  Outcome o = words("-q --no-clobber -o out_result.txt a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "words: kept out_result.txt; nothing written\n");
  EXPECT_EQ(readfile("out_result.txt"), "keep");

  o = words("-q -o out_result.txt a.txt");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_NE(readfile("out_result.txt"), "keep");
}

TEST_F(WordsCliTest, FailedChecksAndIoErrorsExitWithOne) {
  Outcome o = words("-o out_result.txt missing.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "words: missing.txt: No such file or directory\n");
  EXPECT_EQ(o.out, "Couldn't find missing.txt!\n");
  EXPECT_FALSE(exists("out_result.txt"));

  o = words("-o no/such/dir/out.txt a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "words: no/such/dir/out.txt: No such file or directory\n");
}

// Without -o (and without --json) and with -o - the results go to standard output and the memo
// to standard error; - reads standard input, which the results and the document name so; with
// --json and no -o no results file is written.
TEST_F(WordsCliTest, PipesInAndOut) {
  const std::string results = (words("-q -o file.txt a.txt"), readfile("file.txt"));
  auto named = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  for (const char* args : {"a.txt", "-o - a.txt"}) {
    SCOPED_TRACE(args);
    const Outcome o = words(args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, named(results, "file.txt", "standard output"));
    EXPECT_NE(o.err.find("Starting to count words\n"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("Wrote"), std::string::npos) << o.err;
    EXPECT_EQ(words(std::string("-q ") + args).err, "");
  }
  Outcome o = testing_support::runprogramwith(WORDS_BIN, "-q -", readfile("a.txt"));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, named(named(results, "file.txt", "standard output"), "a.txt", "standard input"));

  o = testing_support::runprogramwith(WORDS_BIN, "-q --json - - a.txt", readfile("a.txt"));
  EXPECT_EQ(o.status, 0) << o.err;
  const nlohmann::json document = nlohmann::json::parse(o.out);
  EXPECT_EQ(document["files"][0]["path"], "standard input");
  EXPECT_EQ(document["files"][1]["path"], "a.txt");
  EXPECT_EQ(document["totals"]["tokens"], 12);

  std::filesystem::remove("file.txt");
  o = words("--json r.json a.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out.find("Outfile"), std::string::npos);
  EXPECT_NE(o.out.find("Wrote r.json\n"), std::string::npos) << o.out;
  EXPECT_TRUE(nlohmann::json::parse(readfile("r.json"))["options"]["results_file"].is_null());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "r.json"}));

  // Standard input is one text, and standard output holds one output.
  for (const char* args : {"- -", "-o - --json - a.txt", "--json - a.txt"}) {
    SCOPED_TRACE(args);
    o = testing_support::runprogramwith(WORDS_BIN, args, "");
    EXPECT_EQ(o.status, std::string(args) == "--json - a.txt" ? 0 : 2) << o.err;
  }
}

TEST_F(WordsCliTest, ClassFileIsReadFromTheStartUpDirectory) {
  std::filesystem::create_directory("cls");
  // Class 2 lets a character start a word and class 1 only lets it continue one. So "cat" counts,
  // while "sat" and "mat" leave just "at", which has no starting character, and "The" and "on"
  // give nothing. That makes the single type CAT.
  writefile("cls/talvik.txt", "c 2\r\na 1\r\nt 1\r\n");
  ASSERT_EQ(words("-q --alpha -d cls -o out_result.txt a.txt").status, 0);
  const std::string results = readfile("out_result.txt");
  EXPECT_NE(results.find("Total types:             1\r\n"), std::string::npos) << results;
  EXPECT_NE(results.find("\r\nCAT "), std::string::npos);
}

// A class file that lets no character start a word stops the run with a line naming it.
TEST_F(WordsCliTest, ClassFileWithoutAWordStartStopsTheRun) {
  std::filesystem::create_directory("cls");
  writefile("cls/talvik.txt", "a 1\r\n");
  const Outcome o = words("--alpha -d cls -o out_result.txt a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(
      o.out.find("ERROR Class file cls/talvik.txt lets no character start a word, cannot run"),
      std::string::npos)
      << o.out;
}

TEST_F(WordsCliTest, BadUsageExitsWithTwo) {
  std::string many = "-o out_result.txt";
  for (int i = 0; i < 65; ++i) many += " a.txt";
  Outcome o = words(many);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err,
            "words: 65 input files given, but at most 64 can be processed\n"
            "Try \"words --help\" for more information.\n");
  EXPECT_FALSE(exists("out_result.txt"));

  for (const char* args : {"--yes --no a.txt", "--frobnicate a.txt", "-o"}) {
    SCOPED_TRACE(args);
    o = words(args);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err, "");
  }
  // Without arguments words starts words-gui from its own directory; without one there, it
  // shows its usage.
  std::filesystem::copy_file(WORDS_BIN, "words");
  o = testing_support::runprogram("./words", "");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("Usage: "), std::string::npos);
  Outcome help = words("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* caption :
       {"\"Results in CSV format\"", "\"Alphabetically\"", "\"By Frequency\"", "named exactly so"})
    EXPECT_NE(testing_support::joinedwords(help.out).find(caption), std::string::npos) << caption;
  EXPECT_EQ(words("--version").out, "words 1.34\n");
}

TEST_F(WordsCliTest, EncodingOption) {
  // The word is stored in UTF-8, where the accented letter takes the two bytes C3 A9.
  writefile("u.txt", "caf\xC3\xA9 caf\xC3\xA9\r\n");
  // An encoding name that is not accepted is a usage error. The next run gives no --yes, so it
  // also relies on this one having left no results file behind.
  EXPECT_EQ(words("--encoding latin1 -o out_result.txt u.txt").status, 2);
  ASSERT_EQ(words("-q --alpha -o out_result.txt u.txt").status, 0);
  EXPECT_NE(readfile("out_result.txt").find("CAF\xC3\x89 "), std::string::npos);
  // The same input now gives the single byte C9 for the capital letter. Had the option changed how
  // the input is read, C3 and A9 would be two characters and the word would not come out as CAF
  // plus C9, so it governs the results file.
  ASSERT_EQ(words("-q --yes --alpha --encoding windows-1252 -o out_result.txt u.txt").status, 0);
  EXPECT_NE(readfile("out_result.txt").find("CAF\xC9 "), std::string::npos);
}

// The memo lines of a run without the ones that tell the time or the memory, and without the
// lines that name the files written.
std::string untimedmemo(const std::string& out) {
  // getline drops each line's newline and the loop puts it back, so a last line without one gains
  // it. This is harmless here because both memos being compared pass through this function.
  std::stringstream in(out);
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("Start Time ") && !line.starts_with("Memory in use: ") &&
        !line.starts_with("Finish Time ") && !line.starts_with("Time Taken ") &&
        !line.starts_with("Wrote "))
      kept += line + "\n";
  return kept;
}

TEST_F(WordsCliTest, JsonDocumentBesideAnUnchangedRun) {
  Outcome plain = words("--alpha -o out_result.txt a.txt");
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string results = readfile("out_result.txt");

  Outcome o = words("--yes --alpha --json run.json -o out_result.txt a.txt");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(untimedmemo(o.out), untimedmemo(plain.out));
  EXPECT_EQ(readfile("out_result.txt"), results);

  const nlohmann::json doc = nlohmann::json::parse(readfile("run.json"));
  EXPECT_EQ(doc["version"], "1.34");
  EXPECT_EQ(doc["totals"], nlohmann::json({{"tokens", 6}, {"types", 5}}));
  EXPECT_EQ(doc["files"], nlohmann::json::parse(R"([{"path": "a.txt", "tokens": 6}])"));
  EXPECT_EQ(doc["words"][0], nlohmann::json::parse(
                                 R"({"word": "THE", "count": 2, "rank": 1,
                    "percent": 33.33333333333333, "cumulative": 33.33333333333333})"));
  EXPECT_EQ(doc["words"].size(), 5u);
  // Whole doubles: the last row's cumulative share is 100 exactly.
  EXPECT_EQ(doc["words"][4]["cumulative"].get<double>(), 100.0);
}

TEST_F(WordsCliTest, JsonTargetIsCheckedBeforeTheTextsAreRead) {
  std::filesystem::create_directory("taken.json");
  struct Case {
    const char* target;
    const char* reason;
  };
  // The targets fail for different reasons: a missing directory, a plain file used as a directory,
  // a directory in the file's place, and an input text. The last is spelled "./a.txt" while the
  // input is "a.txt", so comparing the names as strings would not find it.
  const Case cases[] = {
      {"no/such/run.json", "No such file or directory"},
      {"a.txt/run.json", "Not a directory"},
      {"taken.json", "Is a directory"},
      {"./a.txt", "it is one of the texts to count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Outcome o = words(std::string("--json ") + c.target + " -o out_result.txt a.txt");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, std::string("words: cannot write ") + c.target + ": " + c.reason + "\n");
    EXPECT_EQ(o.out, "");  // no memo line: no text was read
    EXPECT_FALSE(exists("out_result.txt"));
  }
}

// A run that stops at a check writes no document and leaves an earlier one as it was.
TEST_F(WordsCliTest, StoppedRunKeepsTheEarlierJson) {
  writefile("run.json", "earlier");
  std::filesystem::create_directory("cls");
  writefile("cls/talvik.txt", "a 1\r\n");
  Outcome o = words("--json run.json -d cls -o out_result.txt a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(readfile("run.json"), "earlier");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++entries;
  EXPECT_EQ(entries, 3u);  // a.txt, cls, run.json: no results file, no temporary file
}

// An input file that cannot be opened is named on stderr as cat and grep name it and skipped; the
// others are counted and written, and the exit status is 1.
TEST_F(WordsCliTest, UnreadableInputsAreSkippedAndTheRunExitsWithOne) {
  std::filesystem::create_directory("adir");
  writefile("b.txt", "dog\r\n");
  // The expected summary line is not stored here. The loop works out its two numbers from inputs
  // and err, so each skipped file needs exactly one line in err, and the names in inputs must be
  // separated by single spaces.
  struct Case {
    std::string inputs;
    std::string err;   // the lines naming the skipped files
    std::string memo;  // the memo lines of the skipped files, after the count
    std::string header;
  };
  std::vector<Case> cases = {
      {"a.txt missing.txt", "words: missing.txt: No such file or directory\n",
       "Couldn't find missing.txt!\n", "Input file was:       a.txt\r\nOutfile"},
      {"adir a.txt", "words: adir: Is a directory\n", "Couldn't read adir: Is a directory\n",
       "Input file was:       a.txt\r\nOutfile"},
      {"a.txt gone.txt b.txt adir",
       "words: gone.txt: No such file or directory\nwords: adir: Is a directory\n",
       "Couldn't find gone.txt!\nCouldn't read adir: Is a directory\n",
       "Input files were:\r\n     a.txt\r\n     b.txt\r\nOutfile"},
  };
  // Opening a FIFO for reading normally waits for a writer, and none comes here. A program that
  // simply opened it would hang the test instead of reporting the file.
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  cases.push_back({"fifo a.txt", "words: fifo: not a regular file\n",
                   "Couldn't read fifo: not a regular file\n",
                   "Input file was:       a.txt\r\nOutfile"});
  if (::geteuid() != 0) {  // root reads a file whatever its mode
    writefile("locked.txt", "x\r\n");
    std::filesystem::permissions("locked.txt", std::filesystem::perms::none);
    cases.push_back({"locked.txt a.txt", "words: locked.txt: Permission denied\n",
                     "Couldn't read locked.txt: Permission denied\n",
                     "Input file was:       a.txt\r\nOutfile"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputs);
    // These runs give no --yes, so a results file left by the case before would raise the
    // overwrite question and the new run would write nothing.
    std::filesystem::remove("out_result.txt");
    const Outcome o = words("--alpha -o out_result.txt " + c.inputs);
    EXPECT_EQ(o.status, 1);
    // For "a.txt gone.txt b.txt adir" err has two newlines and inputs has three spaces, which
    // gives "Skipped 2 of 4 input files".
    const std::size_t skipped =
        static_cast<std::size_t>(std::count(c.err.begin(), c.err.end(), '\n'));
    const std::size_t given =
        static_cast<std::size_t>(std::count(c.inputs.begin(), c.inputs.end(), ' ')) + 1;
    EXPECT_EQ(o.err, c.err + "Skipped " + std::to_string(skipped) + " of " + std::to_string(given) +
                         " input files, which couldn't be read; the results leave them out\n");
    EXPECT_NE(o.out.find("\n" + c.memo + "... count finished!\n"), std::string::npos) << o.out;
    EXPECT_TRUE(endswith(o.out, "\nWrote out_result.txt\n")) << o.out;
    // The header switches between "Input file was" and "Input files were" by the number of files
    // that were read. As each expected header runs on to "Outfile", a skipped file listed among
    // the inputs would fail the match.
    EXPECT_EQ(readfile("out_result.txt").rfind(c.header, 0), 0u);
  }
}

// The results file given as an input, under any name, is left out and keeps its text until the
// results replace it.
TEST_F(WordsCliTest, ResultsFileIsNotCountedAsAnInput) {
  for (const char* input : {"w_result.txt", "./w_result.txt"}) {
    SCOPED_TRACE(input);
    // The file is written anew for each spelling, because the run before has replaced its text
    // with results.
    writefile("w_result.txt", "dog dog dog\r\n");
    const Outcome o = words(std::string("--yes -o w_result.txt a.txt ") + input);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find(std::string("words: ") + input + ": same as results file\n"),
              std::string::npos)
        << o.err;
    // Words appear in capitals in the results, so a DOG here would mean that the old results file
    // had been counted.
    EXPECT_EQ(readfile("w_result.txt").find("DOG"), std::string::npos);
  }
}

TEST_F(WordsCliTest, RunOutOfMemoryExitsWithOne) {
  // Under a 24 MB address space the program starts, but a million distinct words outgrow it.
  auto limited = [](const std::string& args) {
    // The limit is given in kilobytes: 24576 is 24 times 1024.
    return testing_support::runlimited(WORDS_BIN, 24576, args);
  };
  if (limited("--version").status != 0) GTEST_SKIP() << "the program does not start in 24 MB";
  writefile("many.txt", testing_support::distinctwords(1000000, 5, 'a'));
  const Outcome o = limited("-q -o out_result.txt many.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "words: out of memory\n");
  EXPECT_FALSE(exists("out_result.txt"));
}

// Every error line and message box reaches stderr, with a hint where it speaks of the window, and
// -q changes nothing there.
TEST_F(WordsCliTest, ErrorsReachStderrAlsoUnderQuiet) {
  std::filesystem::create_directory("cls");
  writefile("cls/talvik.txt", "a 1\r\n");
  struct Case {
    std::string args;
    std::string err;
  };
  const Case cases[] = {
      {"a.txt missing.txt",
       "words: missing.txt: No such file or directory\n"
       "Skipped 1 of 2 input files, which couldn't be read; the results leave them out\n"},
      {"missing.txt", "words: missing.txt: No such file or directory\n"},
      {"-d cls a.txt",
       "ERROR Class file cls/talvik.txt lets no character start a word, cannot run\n"},
      {"--no-freq a.txt",
       "Nothing to write: tick \"Alphabetically\" or \"By Frequency\", or both "
       "(give --alpha, or leave out --no-freq)\n"},
      {"",
       "No file selected, use the open option to select a file "
       "(give the text files as arguments)\n"},
  };
  for (const Case& c : cases) {
    for (const std::string quiet : {"", "-q "}) {
      SCOPED_TRACE(quiet + c.args);
      std::filesystem::remove("out_result.txt");
      const Outcome o = words(quiet + "-o out_result.txt " + c.args);
      EXPECT_EQ(o.status, 1);
      EXPECT_EQ(o.err, c.err);
      if (!quiet.empty()) {
        EXPECT_EQ(o.out, "");
      }
    }
  }
}

// Unless -q, the lines after the memo name every file the run wrote.
TEST_F(WordsCliTest, WrittenFilesAreNamedOnStdout) {
  struct Case {
    std::string args;
    std::string wrote;
  };
  const Case cases[] = {
      {"-o out_result.txt a.txt", "Wrote out_result.txt\n"},
      {"--csv --json run.json -o out_result.csv a.txt", "Wrote out_result.csv\nWrote run.json\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // The quiet run at the end of the loop repeats the same arguments, so its target already
    // exists; --yes is given in both runs to keep the overwrite question out.
    const Outcome o = words("--yes " + c.args);
    ASSERT_EQ(o.status, 0) << o.err;
    const std::size_t timetaken = o.out.rfind("\nTime Taken ");
    ASSERT_NE(timetaken, std::string::npos) << o.out;
    // timetaken is the newline before "Time Taken", so the search starts one further on and finds
    // the end of that line. All that follows must equal wrote exactly, which also rules out extra
    // lines and fixes the order: results file first, then the JSON document.
    EXPECT_EQ(o.out.substr(o.out.find('\n', timetaken + 1) + 1), c.wrote);
    EXPECT_EQ(words("-q --yes " + c.args).out, "");
  }
}

// A run that stops leaves an earlier results file as it was, and no temporary file beside it.
TEST_F(WordsCliTest, StoppedRunLeavesTheEarlierResultsFile) {
  std::filesystem::create_directory("cls");
  writefile("cls/talvik.txt", "a 1\r\n");
  for (const std::string args : {"--yes -d cls a.txt", "--yes missing.txt", "--yes --no-freq a.txt",
                                 "--yes", "--no-clobber a.txt"}) {
    SCOPED_TRACE(args);
    writefile("out_result.txt", "earlier results");
    const Outcome o = words("-o out_result.txt " + args);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(readfile("out_result.txt"), "earlier results");
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"a.txt", "cls", "out_result.txt"}));
  }
}

}  // namespace
