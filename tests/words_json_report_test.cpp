// The JSON document of a counting run: the same totals and frequency order as the results file,
// UTF-8 words, per-file tokens, and a document written whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/textfile.h"
#include "test_support.h"
#include "words/core/counting_run.h"
#include "words/core/headless_screen.h"
#include "words/core/json_report.h"

namespace {

using nlohmann::json;
using testing_support::fixture;
using testing_support::readfile;
using testing_support::writefile;
using words::TOption;

// A row of the frequency list as the CSV results file has it.
struct CsvRow {
  std::string word;
  int rank;
  int count;
  double cumulative;
};

// Splits at each comma and knows nothing of quotes. That is enough for the totals and the
// frequency rows, whose cells hold only words and numbers. An empty cell at the end of a line is
// dropped.
std::vector<std::string> csvfields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

class JsonReportTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir dir;
  words::HeadlessScreen screen;
  words::TRunContext rc{screen};

  // The golden texts and a UTF-8 one with accented words, so the results file is UTF-8 too.
  void SetUp() override {
    rc.progdir = dir.path();
    writefile("one.txt", readfile(fixture("words/one.txt")));
    writefile("two.txt", readfile(fixture("words/two.txt")));
    // The bytes C3 A9 and C3 AF are accented letters in UTF-8, so the report can be compared with
    // the results file without converting either.
    writefile("three.txt",
              "Caf\xC3\xA9 au lait, caf\xC3\xA9 noir, na\xC3\xAFve the caf\xC3\xA9.\n");
    rc.inputfiles = {"one.txt", "two.txt", "three.txt"};
    rc.resultsname = "r_result.csv";
    screen.setoption(TOption::kCsvFormat, true);
  }

  json runandread() {
    // The run comes first, since savejson writes what it left in rc. EXPECT is used because ASSERT
    // returns without a value and cannot stand in a function that returns one.
    EXPECT_TRUE(words::countwords(rc));
    words::savejson(rc, "9.9", "run.json");
    return json::parse(readfile("run.json"));
  }

  // "Total tokens:" and "Total types:" and the frequency list of the CSV results file.
  void readresults(int& tokens, int& types, std::vector<CsvRow>& rows) {
    std::stringstream in(readfile(rc.resultsname));
    bool inlist = false;
    for (std::string line; std::getline(in, line);) {
      // getline cuts at the LF only, and the CR left over would spoil the comparison with the
      // heading below.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::vector<std::string> f = csvfields(line);
      if (f.size() == 2 && f[0] == "Total tokens:") tokens = std::stoi(f[1]);
      if (f.size() == 2 && f[0] == "Total types:") types = std::stoi(f[1]);
      if (inlist && f.size() == 4)
        rows.push_back({f[0], std::stoi(f[1]), std::stoi(f[2]), std::stod(f[3])});
      // Comes after the row check on purpose: the heading has four fields too, and if the flag
      // were set earlier its "Rank" would go to stoi, which throws.
      if (line == "Word Type,Rank,Frequency,Cumulative Percent") inlist = true;
    }
  }
};

TEST_F(JsonReportTest, AgreesWithTheResultsFile) {
  const json doc = runandread();
  int tokens = -1, types = -1;
  std::vector<CsvRow> rows;
  readresults(tokens, types, rows);

  EXPECT_EQ(doc["program"], "words");
  EXPECT_EQ(doc["version"], "9.9");
  EXPECT_EQ(doc["totals"]["tokens"], tokens);
  EXPECT_EQ(doc["totals"]["types"], types);
  EXPECT_EQ(doc["options"]["csv_format"], true);
  EXPECT_EQ(doc["options"]["results_file"], "r_result.csv");

  const json& wordlist = doc["words"];
  ASSERT_EQ(wordlist.size(), rows.size());
  // The number of rows must equal the number of types, so the list is complete and not cut short.
  ASSERT_EQ(static_cast<int>(rows.size()), types);
  double percents = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].word);
    const json& w = wordlist[i];
    EXPECT_EQ(w["rank"], i + 1);
    EXPECT_EQ(w["rank"], rows[i].rank);
    EXPECT_EQ(w["word"], rows[i].word);
    EXPECT_EQ(w["count"], rows[i].count);
    // The results file rounds to two decimals, which can move a value by up to 0.005. The percent
    // on the next line is worked out from the counts and can be held to a closer limit.
    EXPECT_NEAR(w["cumulative"].get<double>(), rows[i].cumulative, 0.005);
    EXPECT_NEAR(w["percent"].get<double>(), 100.0 * rows[i].count / tokens, 1e-4);
    if (i > 0) {
      // Counts may stay equal from row to row but not rise.
      EXPECT_LE(w["count"], wordlist[i - 1]["count"]);
    }
    percents += w["percent"].get<double>();
  }
  EXPECT_NEAR(wordlist.back()["cumulative"].get<double>(), 100, 1e-3);
  // Looser than the check above, because the rounding of every row adds up in this sum.
  EXPECT_NEAR(percents, 100, 1e-2);

  // CAFÉ: every letter is upper-cased; the word comes out in UTF-8.
  EXPECT_EQ(wordlist[1]["word"], "CAF\xC3\x89");
  EXPECT_EQ(wordlist[1]["count"], 3);
}

TEST_F(JsonReportTest, InputFilesWithTheirTokens) {
  const json doc = runandread();
  const json& files = doc["files"];
  ASSERT_EQ(files.size(), 3u);
  int sum = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i]["path"], rc.inputfiles[i]);
    sum += files[i]["tokens"].get<int>();
  }
  // The eight words of three.txt are Café, au, lait, café, noir, naïve, the and café. A letter of
  // two bytes must not split a word, or there would be more.
  EXPECT_EQ(files[2]["tokens"], 8);
  EXPECT_EQ(sum, doc["totals"]["tokens"]);
  EXPECT_EQ(doc["started"], words::isolocaltime(rc.starttime));
  EXPECT_EQ(doc["finished"], words::isolocaltime(rc.finishtime));
}

// The frequency order is the same whether or not the run wrote the frequency list.
TEST_F(JsonReportTest, FrequencyOrderWithoutTheFrequencyList) {
  const json withlist = runandread()["words"];
  screen.setoption(TOption::kByFrequency, false);
  // Needed because a run with both lists switched off has nothing to write and stops.
  screen.setoption(TOption::kAlphabetically, true);
  const json doc = runandread();
  EXPECT_EQ(doc["options"]["by_frequency"], false);
  EXPECT_EQ(doc["words"], withlist);
}

TEST_F(JsonReportTest, IsoLocalTimeCarriesTheOffset) {
  const std::string text = words::isolocaltime(std::chrono::system_clock::now());
  // The offset is always in digits, as in +02:00, so a time in UTC must end in +00:00 and not in
  // Z.
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
      << text;
}

// A failed rename leaves no temporary file beside the target.
TEST_F(JsonReportTest, FailedWriteLeavesNothingBehind) {
  ASSERT_TRUE(words::countwords(rc));
  // A directory with a file in it stands at the target, so the document cannot be renamed over it.
  // The file inside also shows afterwards that the directory was not emptied to make room.
  std::filesystem::create_directory("taken.json");
  writefile("taken.json/keep", "keep");
  EXPECT_THROW(words::savejson(rc, "1", "taken.json"), common::IoError);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // The three inputs, the results file and the directory are all that may remain.
  EXPECT_EQ(names, (std::vector<std::string>{"one.txt", "r_result.csv", "taken.json", "three.txt",
                                             "two.txt"}));
  EXPECT_EQ(readfile("taken.json/keep"), "keep");
}

TEST(CheckJsonTarget, RefusesWhatCannotBeWritten) {
  testing_support::ScratchDir dir;
  writefile("file.txt", "x");
  std::filesystem::create_directory("folder");
  struct Case {
    std::string path;
    std::string reason;  // empty: accepted
  };
  // The target itself need not exist, but its parent must, and must be a directory. A target that
  // is a directory is refused too.
  const Case cases[] = {
      {"out.json", ""},
      {"folder/out.json", ""},
      {"missing/out.json", "No such file or directory"},
      {"file.txt/out.json", "Not a directory"},
      {"folder", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      words::checkjsontarget(c.path);
      // Reached only if the check did not throw, so a case with a reason fails here when its path
      // is accepted.
      EXPECT_EQ(c.reason, "");
    } catch (const common::IoError& e) {
      EXPECT_EQ(e.reason(), c.reason);
      EXPECT_EQ(e.file(), c.path);
    }
  }
  // Checking a path must not create the file, not even for one that is accepted.
  EXPECT_FALSE(testing_support::exists("out.json"));
}

}  // namespace
