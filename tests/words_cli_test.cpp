// The words command line: exit status, memo lines on stdout, message boxes on stderr, the
// overwrite question, and the window's options as flags.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "test_support.h"

namespace {

using testing_support::exists;
using testing_support::readfile;
using testing_support::writefile;

using testing_support::Outcome;

// Runs words in the current directory with stdin not a terminal.
Outcome words(const std::string& args) { return testing_support::runprogram(WORDS_BIN, args); }

bool endswith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class WordsCliTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir dir;
  void SetUp() override { writefile("a.txt", "The cat sat on the mat.\r\n"); }
};

TEST_F(WordsCliTest, RunPrintsMemoLinesAndWritesResults) {
  Outcome o = words("--alpha -o out.txt a.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out.rfind("Start Time ", 0), 0u) << o.out;
  EXPECT_NE(o.out.find("\nNumber of unique words: 5\n"), std::string::npos);
  EXPECT_NE(o.out.find("\n ... in alphabetical order ...\n ... in frequency order ...\n"),
            std::string::npos);
  EXPECT_NE(o.out.find("\nTime Taken "), std::string::npos);
  EXPECT_EQ(o.err, "");
  const std::string results = readfile("out_result.txt");
  EXPECT_EQ(
      results.rfind("Input file was:       a.txt\r\nOutfile file was:     out_result.txt\r\n", 0),
      0u);
  EXPECT_NE(results.find("\r\nTHE                                                 2\r\n"),
            std::string::npos);

  o = words("-q --yes --csv --no-freq -o out.txt a.txt");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(endswith(readfile("out_result.csv"), "Total types:,5\r\n\r\n"));
}

TEST_F(WordsCliTest, ExistingResultsFileIsReplacedOnlyAfterAYes) {
  writefile("out_result.txt", "keep");
  Outcome o = words("-q -o out.txt a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "File out_result.txt exists. Overwrite?\n"
            "No Save file selected, use the save option to select a file\n");
  EXPECT_EQ(readfile("out_result.txt"), "keep");

  EXPECT_EQ(words("--no -o out.txt a.txt").status, 1);
  EXPECT_EQ(readfile("out_result.txt"), "keep");
  EXPECT_EQ(words("--yes -o out.txt a.txt").status, 0);
  EXPECT_NE(readfile("out_result.txt"), "keep");
}

TEST_F(WordsCliTest, FailedChecksAndIoErrorsExitWithOne) {
  Outcome o = words("-o out.txt a.txt missing.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "file missing.txt doesn't seem to exist, can't continue!\n");
  EXPECT_TRUE(endswith(o.out, "\nCouldn't find missing.txt!\n")) << o.out;
  EXPECT_EQ(readfile("out_result.txt"), "");

  o = words("a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "No Save file selected, use the save option to select a file\n");

  o = words("-o no/such/dir/out.txt a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "words: no/such/dir/out_result.txt: No such file or directory\n");
}

TEST_F(WordsCliTest, ClassFileIsReadFromTheStartUpDirectory) {
  std::filesystem::create_directory("cls");
  writefile("cls/talvik.txt", "c 2\r\na 1\r\nt 1\r\n");
  ASSERT_EQ(words("-q --alpha -d cls -o out.txt a.txt").status, 0);
  const std::string results = readfile("out_result.txt");
  EXPECT_NE(results.find("Total types:             1\r\n"), std::string::npos) << results;
  EXPECT_NE(results.find("\r\nCAT "), std::string::npos);
}

// A class file that lets no character start a word stops the run with a line naming it.
TEST_F(WordsCliTest, ClassFileWithoutAWordStartStopsTheRun) {
  std::filesystem::create_directory("cls");
  writefile("cls/talvik.txt", "a 1\r\n");
  const Outcome o = words("--alpha -d cls -o out.txt a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.out.find("ERROR Class file cls/talvik.txt lets no character start a word, cannot run"),
            std::string::npos)
      << o.out;
}

TEST_F(WordsCliTest, BadUsageExitsWithTwo) {
  std::string many = "-o out.txt";
  for (int i = 0; i < 65; ++i) many += " a.txt";
  Outcome o = words(many);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "words: 65 input files given, but at most 64 can be processed\n");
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
       {"\"Results in CSV format\"", "\"Alphabetically\"", "\"By Frequency\"", "\"_result.\""})
    EXPECT_NE(help.out.find(caption), std::string::npos) << caption;
  EXPECT_EQ(words("--version").out, "words 1.34\n");
}

TEST_F(WordsCliTest, EncodingOption) {
  writefile("u.txt", "caf\xC3\xA9 caf\xC3\xA9\r\n");
  EXPECT_EQ(words("--encoding latin1 -o out.txt u.txt").status, 2);
  ASSERT_EQ(words("-q --alpha -o out.txt u.txt").status, 0);
  EXPECT_NE(readfile("out_result.txt").find("CAF\xC3\xA9 "), std::string::npos);
  ASSERT_EQ(words("-q --yes --alpha --encoding windows-1252 -o out.txt u.txt").status, 0);
  EXPECT_NE(readfile("out_result.txt").find("CAF\xE9 "), std::string::npos);
}

// The memo lines of a run without the ones that tell the time or the memory.
std::string untimedmemo(const std::string& out) {
  std::stringstream in(out);
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("Start Time ") && !line.starts_with("Memory in use: ") &&
        !line.starts_with("Finish Time ") && !line.starts_with("Time Taken "))
      kept += line + "\n";
  return kept;
}

TEST_F(WordsCliTest, JsonDocumentBesideAnUnchangedRun) {
  Outcome plain = words("--alpha -o out.txt a.txt");
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string results = readfile("out_result.txt");

  Outcome o = words("--yes --alpha --json run.json -o out.txt a.txt");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "File out_result.txt exists. Overwrite?\n");
  EXPECT_EQ(untimedmemo(o.out), untimedmemo(plain.out));
  EXPECT_EQ(readfile("out_result.txt"), results);

  const nlohmann::json doc = nlohmann::json::parse(readfile("run.json"));
  EXPECT_EQ(doc["version"], "1.34");
  EXPECT_EQ(doc["totals"], nlohmann::json({{"tokens", 6}, {"types", 5}}));
  EXPECT_EQ(doc["files"], nlohmann::json::parse(R"([{"path": "a.txt", "tokens": 6}])"));
  EXPECT_EQ(doc["words"][0], nlohmann::json::parse(
                                 R"({"word": "THE", "count": 2, "rank": 1, "percent": 33.3333,
                    "cumulative": 33.3333})"));
  EXPECT_EQ(doc["words"].size(), 5u);
}

TEST_F(WordsCliTest, JsonTargetIsCheckedBeforeTheTextsAreRead) {
  std::filesystem::create_directory("taken.json");
  struct Case {
    const char* target;
    const char* reason;
  };
  const Case cases[] = {
      {"no/such/run.json", "No such file or directory"},
      {"a.txt/run.json", "Not a directory"},
      {"taken.json", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Outcome o = words(std::string("--json ") + c.target + " -o out.txt a.txt");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, std::string("words: cannot write ") + c.target + ": " + c.reason + "\n");
    EXPECT_EQ(o.out, "");  // no memo line: no text was read
    EXPECT_FALSE(exists("out_result.txt"));
  }
}

// A run that stops at a check writes no document and leaves an earlier one as it was.
TEST_F(WordsCliTest, StoppedRunKeepsTheEarlierJson) {
  writefile("run.json", "earlier");
  Outcome o = words("--json run.json -o out.txt a.txt missing.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(readfile("run.json"), "earlier");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++entries;
  EXPECT_EQ(entries, 3u);  // a.txt, out_result.txt (left empty, as without --json), run.json
}

}  // namespace
