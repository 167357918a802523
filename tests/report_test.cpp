// The results report: whole results files of small runs against golden files, and the time and
// percentage texts.
#include "kestrom/core/report/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kestrom/core/context/progress.h"
#include "kestrom/core/lists/stop_list.h"
#include "kestrom/core/press/run_driver.h"
#include "kestrom/core/report/exports.h"
#include "test_support.h"

namespace {

using kestrom::TOption;
using testing_support::fixture;
using testing_support::readfile;

TEST(FormatSecondsTest, BreaksLongTimesIntoDaysHoursMinutesAndSeconds) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {1, "1 Seconds"},
      {45, "45 Seconds"},
      {60, "60 Seconds"},
      {61, "61 Seconds or 1 Minute 1 Seconds "},
      {120, "120 Seconds or 2 Minutes 0 Seconds "},
      {3600, "3600 Seconds or 60 Minutes 0 Seconds "},
      {3661, "3661 Seconds or 1 Hour 1 Minute 1 Seconds "},
      {7322, "7322 Seconds or 2 Hours 2 Minutes 2 Seconds "},
      {86400, "86400 Seconds or 24 Hours 0 Seconds "},
      {90061, "90061 Seconds or 1 Days 1 Hour 1 Minute 1 Seconds "},
  };
  for (const auto& [seconds, expected] : cases) {
    std::string text = "time taken was : ";
    kestrom::formatseconds(seconds, text);
    EXPECT_EQ(text, std::string("time taken was : ") + expected);
  }
}

// Every output's share and coverage: the results file's rounding to the nearest tenth, and a
// coverage just under 95 % or 98 % with the decimals it takes to stay under.
TEST(ShownPercentTest, NearestTenthAndNoThresholdShownThatIsNotReached) {
  struct Case {
    std::int64_t a, b;
    const char* share;
    const char* coverage;
  };
  const Case cases[] = {
      {948, 1225, "77.4", "77.4"},
      {0, 0, "0.0", "0.0"},
      {1, 16, "6.2", "6.2"},
      {2, 3, "66.7", "66.7"},
      {4898, 5000, "98.0", "97.96"},
      {48998, 50000, "98.0", "97.996"},
      {4900, 5000, "98.0", "98.0"},
      {4749, 5000, "95.0", "94.98"},
      {4750, 5000, "95.0", "95.0"},
      {4897, 5000, "97.9", "97.9"},
      {999999, 1000000, "100.0", "100.0"},
      {19999, 20000, "100.0", "100.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kestrom::shownpercent(c.a, c.b), c.share) << c.a << " of " << c.b;
    EXPECT_EQ(kestrom::coveragepercent(c.a, c.b), c.coverage) << c.a << " of " << c.b;
  }
}

TEST(WritePercentTest, OneDecimalRightAlignedInFour) {
  const std::pair<std::pair<std::int64_t, std::int64_t>, const char*> cases[] = {
      {{0, 0}, " 0.0"},          {{5, 0}, " 0.0"},    {{0, 12}, " 0.0"},   {{1, 12}, " 8.3"},
      {{2, 12}, "16.7"},         {{1, 3}, "33.3"},    {{2, 3}, "66.7"},    {{999, 1000}, "99.9"},
      {{19999, 20000}, "100.0"}, {{12, 12}, "100.0"}, {{1, 1000}, " 0.1"},
  };
  for (const auto& [shares, expected] : cases)
    EXPECT_EQ(kestrom::writepercent(shares.first, shares.second), expected)
        << shares.first << " of " << shares.second;
}

// The values that depend on the clock and the heap become "#", so that the rest of every line
// can be compared byte for byte. A line of another shape stays as it is and fails the test.
std::string masked(const std::string& results) {
  static const std::regex time("( time taken was : )[0-9]+( Seconds)");
  static const std::regex count(" *[0-9]+");
  static const std::regex megabytes(" *[0-9]+\\.[0-9][0-9] MB");
  const std::pair<std::string, const std::regex*> varying[] = {
      {"Number of nodes per second, ", &count},
      {"Number of words per second, ", &count},
      {"Number of unique words per second, ", &count},
      {"Memory used, ", &megabytes},
  };
  std::string out;
  std::size_t at = 0;
  while (at < results.size()) {
    std::size_t end = results.find("\r\n", at);
    end = end == std::string::npos ? results.size() : end + 2;
    std::string line = results.substr(at, end - at);
    at = end;
    std::string body = line.substr(0, line.size() - (line.ends_with("\r\n") ? 2 : 0));
    std::smatch m;
    if (std::regex_match(body, m, time)) {
      line = m.str(1) + "#" + m.str(2) + "\r\n";
    } else {
      for (const auto& [label, value] : varying) {
        const std::string head = kestrom::padright(label, 38);
        const std::string rest = body.substr(std::min(body.size(), head.size()));
        if (body.starts_with(head) && rest.size() >= 12 && std::regex_match(rest, *value))
          line = head + std::string(11, ' ') + "#" + rest.substr(12) + "\r\n";
      }
    }
    out += line;
  }
  return out;
}

// The first line where the two texts differ, for the failure message.
std::string firstdifference(const std::string& expected, const std::string& actual) {
  std::istringstream e(expected), a(actual);
  std::string el, al;
  for (int n = 1;; ++n) {
    const bool more_e = static_cast<bool>(std::getline(e, el));
    const bool more_a = static_cast<bool>(std::getline(a, al));
    if (!more_e && !more_a) return "same lines";
    if (el != al || more_e != more_a)
      return "line " + std::to_string(n) + "\n  golden: [" + (more_e ? el : "<end>") +
             "]\n  actual: [" + (more_a ? al : "<end>") + "]";
  }
}

// A run over the fixtures of one folder and the results files it must write. The golden files
// also pin the node store's access counters of each run.
struct GoldenRun {
  const char* name;
  const char* folder;  // under fixtures/report: the texts, base word files and stop file
  std::vector<std::string> inputs;
  int lists;
  std::vector<std::pair<TOption, bool>> options;  // changed from the window's start state
  const char* stopfile;                           // nullptr: no stop list
  std::string resultsname;                        // empty in a batch
  std::vector<std::pair<std::string, std::string>> outputs;  // results file, golden file
  std::vector<std::string> supplements = {};                 // supplementary lists
  bool detectnames = true;                                   // proper nouns looked for
};

std::ostream& operator<<(std::ostream& os, const GoldenRun& run) { return os << run.name; }

const std::vector<std::string> kTwo = {"a.txt", "b.txt"};
const std::vector<std::string> kTwelve = {"f01.txt", "f02.txt", "f03.txt", "f04.txt",
                                          "f05.txt", "f06.txt", "f07.txt", "f08.txt",
                                          "f09.txt", "f10.txt", "f11.txt", "f12.txt"};

const GoldenRun kRuns[] = {
    {"Alpha", "three", kTwo, 3, {}, nullptr, "out.txt", {{"out.txt", "alpha.txt"}}},
    {"Freq",
     "three",
     kTwo,
     3,
     {{TOption::kSortByAlpha, false}, {TOption::kSortByFreq, true}},
     nullptr,
     "out.txt",
     {{"out.txt", "freq.txt"}}},
    {"Range",
     "three",
     kTwo,
     3,
     {{TOption::kSortByAlpha, false}, {TOption::kSortByRange, true}},
     nullptr,
     "out.txt",
     {{"out.txt", "range.txt"}}},
    {"NoSortNoFormsNoOthersNoNumbersList2Off",
     "three",
     kTwo,
     3,
     {{TOption::kSortByAlpha, false},
      {TOption::kForms, false},
      {TOption::kListOthers, false},
      {TOption::kWriteNumbers, false},
      {TOption::kBasewrd2On, false}},
     nullptr,
     "out.txt",
     {{"out.txt", "bare.txt"}}},
    {"NoBaseLists",
     "three",
     kTwo,
     3,
     {{TOption::kBasewrd1On, false}, {TOption::kBasewrd2On, false}, {TOption::kBasewrd3On, false}},
     nullptr,
     "out.txt",
     {{"out.txt", "nobase.txt"}}},
    {"StopList", "three", kTwo, 3, {}, "stop.txt", "out.txt", {{"out.txt", "stoplist.txt"}}},
    {"Batch",
     "three",
     kTwo,
     3,
     {{TOption::kBatchFiles, true}},
     nullptr,
     "",
     {{"a_kestrom.txt", "batch_a.txt"}, {"b_kestrom.txt", "batch_b.txt"}}},
    // A word of a supplementary list that a numbered list has is left in the numbered list.
    {"TwoSupplementaryLists",
     "names",
     kTwo,
     3,
     {},
     nullptr,
     "out.txt",
     {{"out.txt", "supplements.txt"}},
     {"names.txt", "marginal.txt"}},
    // Without the search for proper nouns the results file is the same; the reports have no
    // names.
    {"TwoSupplementaryListsNamesOff",
     "names",
     kTwo,
     3,
     {},
     nullptr,
     "out.txt",
     {{"out.txt", "supplements.txt"}},
     {"names.txt", "marginal.txt"},
     false},
    {"TwelveListsTwelveFiles",
     "twelve",
     kTwelve,
     12,
     {},
     nullptr,
     "out.txt",
     {{"out.txt", "twelve.txt"}}},
};

class GoldenReportTest : public ::testing::TestWithParam<GoldenRun> {
 protected:
  // Copies the run's fixtures into the scratch directory, sets its options and processes it.
  void process(const GoldenRun& run) {
    for (const auto& entry : std::filesystem::directory_iterator(fixture("report/") + run.folder))
      std::filesystem::copy_file(entry.path(), h.dir.path() + entry.path().filename().string());
    h.press.lists.progdir = "./";  // keeps the " Reading: " lines free of the scratch path
    h.press.lists.basefilecount = run.lists;
    h.press.lists.supplements = run.supplements;
    h.press.lists.detectnames = run.detectnames;
    h.rc.settings.resultsname = run.resultsname;
    h.press.texts = run.inputs;
    for (const auto& [option, ticked] : run.options) h.screen.setoption(option, ticked);
    if (run.stopfile) {
      h.screen.setoption(TOption::kUseStopList, true);
      kestrom::UseStopListClick(h.rc.settings, h.rc.screen, h.rc.log, std::string(run.stopfile));
    }
    h.run();
  }

  testing_support::Harness h;
};

TEST_P(GoldenReportTest, ResultsFileMatchesGolden) {
  const GoldenRun& run = GetParam();
  process(run);

  ASSERT_FALSE(h.rc.control.stoprun);
  for (const auto& [results, golden] : run.outputs) {
    const std::string actual = masked(readfile(results));
    const std::string expected = readfile(fixture("golden/" + golden));
    EXPECT_TRUE(actual == expected) << golden << ": " << firstdifference(expected, actual);
  }
}

// The report without the lines of the node store's access counters, and the reads and the
// writes they count, wherever the nodes lived.
struct WithoutAccesses {
  std::string text;
  std::int64_t reads = 0;
  std::int64_t writes = 0;
  std::int64_t diskreads = 0;
};

WithoutAccesses withoutaccesses(const std::string& report) {
  const std::pair<const char*, bool> labels[] = {{"Number of cache nodes read:", true},
                                                 {"Number of cache nodes written:", false},
                                                 {"Number of disk nodes read:", true},
                                                 {"Number of disk nodes written:", false}};
  WithoutAccesses result;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    bool counter = false;
    for (const auto& [label, read] : labels)
      if (line.starts_with(label)) {
        const std::int64_t count = std::stoll(line.substr(std::strlen(label)));
        (read ? result.reads : result.writes) += count;
        if (read && std::strstr(label, "disk")) result.diskreads = count;
        counter = true;
      }
    if (!counter) result.text += line + "\n";
  }
  return result;
}

// With nearly every node in the overflow file, each run writes the same results; only the split
// of the accesses between memory and disk differs.
TEST_P(GoldenReportTest, OverflowFileGivesTheSameResults) {
  const GoldenRun& run = GetParam();
  h.rc.store.setmemlimit(5);
  process(run);

  ASSERT_FALSE(h.rc.control.stoprun);
  for (const auto& [results, golden] : run.outputs) {
    const WithoutAccesses actual = withoutaccesses(masked(readfile(results)));
    const WithoutAccesses expected = withoutaccesses(readfile(fixture("golden/" + golden)));
    EXPECT_TRUE(actual.text == expected.text)
        << golden << ": " << firstdifference(expected.text, actual.text);
    EXPECT_EQ(actual.reads, expected.reads) << golden;
    EXPECT_EQ(actual.writes, expected.writes) << golden;
    EXPECT_GT(actual.diskreads, 0) << golden;
  }
}

// The HTML, JSON and CSV reports of each run agree with its results file, as a JSON parser, a CSV
// reader and an HTML5 parser read them; the overview, one for all the texts of a batch, agrees
// with the JSON documents.
TEST_P(GoldenReportTest, ReportsAgreeWithTheResultsFile) {
  const GoldenRun& run = GetParam();
  h.press.profilewriters.push_back(
      kestrom::exportwriter({"report.html", "report.json", "report.csv"}));
  kestrom::TOverview overview("overview.csv");
  h.press.profilewriters.push_back(overview.writer());
  process(run);

  ASSERT_FALSE(h.rc.control.stoprun);
  overview.write();
  const std::string checker =
      std::string(KESTROM_PYTHON3) + " " + KESTROM_TESTS_DIR + "/check_reports.py ";
  std::string overviewcheck = checker + "--overview overview.csv";
  for (std::size_t k = 0; k < run.outputs.size(); ++k) {
    const std::string results = run.outputs[k].first;
    // A batch run names its reports after the text: report_a.json beside a_kestrom.txt.
    const std::string stem = run.resultsname.empty()
                                 ? "report_" + run.inputs[k].substr(0, run.inputs[k].find('.'))
                                 : "report";
    const std::string command =
        checker + results + " " + stem + ".json " + stem + ".csv " + stem + ".html";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    overviewcheck += " " + stem + ".json";
  }
  EXPECT_EQ(std::system(overviewcheck.c_str()), 0) << overviewcheck;
  // Nothing is left of the reports' part files.
  for (const auto& entry : std::filesystem::directory_iterator(h.dir.path()))
    EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}

// One figure, one meaning: texts whose shares and coverage fall where rounding could part the
// outputs, each run's reports checked against its results file as above, and the figure that
// rounding down or up to a threshold once got wrong looked for in the HTML and the overview.
TEST(FiguresTest, EveryOutputShowsTheResultsFilesFigures) {
  struct Case {
    const char* name;
    int listed, unlisted, names;  // tokens of list 1, in no list, lines "the Okafor"
    const char* shown;            // the coverage by the lists, as every output shows it
  };
  const Case cases[] = {
      {"77.388 % to the nearest tenth", 948, 277, 0, "77.4"},
      {"97.96 % beside 98 % not reached", 4898, 102, 0, "97.96"},
      {"97.996 % beside 98 % not reached", 48998, 1002, 0, "97.996"},
      {"94.98 % beside 95 % not reached", 4749, 251, 0, "94.98"},
      {"98 % reached", 4900, 100, 0, "98.0"},
      {"names found among the words in no list", 45, 25, 15, "60.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Harness h;
    testing_support::writeownwordlists();
    std::string text;
    for (int k = 0; k < c.listed; ++k) text += k % 20 == 19 ? "the\r\n" : "the ";
    for (int k = 0; k < c.unlisted; ++k) text += k % 20 == 19 ? "cat\r\n" : "cat ";
    for (int k = 0; k < c.names; ++k) text += "the Okafor\r\n";
    testing_support::writefile("a.txt", text + "\r\n");
    h.rc.settings.resultsname = "out.txt";
    h.press.texts = {"a.txt"};
    h.press.profilewriters.push_back(
        kestrom::exportwriter({"report.html", "report.json", "report.csv"}));
    kestrom::TOverview overview("overview.csv");
    h.press.profilewriters.push_back(overview.writer());
    h.run();
    ASSERT_FALSE(h.rc.control.stoprun);
    overview.write();
    const std::string checker =
        std::string(KESTROM_PYTHON3) + " " + KESTROM_TESTS_DIR + "/check_reports.py ";
    const std::string command = checker + "out.txt report.json report.csv report.html";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string overviewcheck = checker + "--overview overview.csv report.json";
    EXPECT_EQ(std::system(overviewcheck.c_str()), 0) << overviewcheck;
    const std::string html = readfile("report.html");
    EXPECT_NE(html.find(std::string("<td>") + c.shown + " %</td>"), std::string::npos) << html;
    EXPECT_NE(readfile("overview.csv").find(std::string(",") + c.shown + ","), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenReportTest, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
