// The profile of a run: its figures are those the results file shows, and computing and writing
// it leave the run's counters as they are.
#include "kestrom/core/profile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "kestrom/core/report.h"
#include "kestrom/core/run_driver.h"
#include "kestrom/core/stop_list.h"
#include "test_support.h"

namespace {

using kestrom::TOption;
using testing_support::fixture;
using testing_support::readfile;

// The line of text that starts with head; empty when there is none.
std::string linestarting(const std::string& text, const std::string& head) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with(head)) return line;
  return "";
}

class ProfileTest : public ::testing::Test {
 protected:
  // Two texts, three base lists and a stop list, so that every figure of the summary is set.
  void process() {
    for (const auto& entry : std::filesystem::directory_iterator(fixture("report/three")))
      std::filesystem::copy_file(entry.path(), h.dir.path() + entry.path().filename().string());
    h.rc.settings.progdir = "./";
    h.rc.settings.basefilecount = 3;
    h.rc.settings.resultsname = "out.txt";
    h.screen.inputs = {"a.txt", "b.txt"};
    h.screen.setoption(TOption::kUseStopList, true);
    kestrom::UseStopListClick(h.rc, std::string("stop.txt"));
    kestrom::Process_filesClick(h.rc);
    ASSERT_FALSE(h.rc.control.stoprun);
  }

  testing_support::Harness h;
};

// The counters a run ends with give the profile the run wrote.
TEST_F(ProfileTest, FiguresAreThoseOfTheResultsFile) {
  process();
  const kestrom::TProfile profile = kestrom::computeprofile(h.rc);
  const std::string results = readfile("out.txt");

  const char* names[] = {"one", "two", "three"};
  ASSERT_EQ(profile.lists, 3);
  std::int64_t listed = 0;
  for (int k = 1; k <= 3; ++k) {
    const kestrom::TListProfile& list = profile.perlist[static_cast<std::size_t>(k)];
    const std::string line = linestarting(results, std::string(names[k - 1]) + " ");
    int tokens = -1, types = -1, families = -1;
    ASSERT_EQ(std::sscanf(line.c_str() + 23, "%d/%*f %d/%*f %d", &tokens, &types, &families), 3)
        << line;
    EXPECT_EQ(tokens, list.tokens) << k;
    EXPECT_EQ(types, list.types) << k;
    EXPECT_EQ(families, list.families) << k;
    EXPECT_GT(list.tokens, 0) << k;

    const std::string file = "Number of BASEWRD" + std::to_string(k) + ".txt";
    EXPECT_EQ(linestarting(results, " " + file),
              " " + file + " types: " + std::to_string(list.entries) + "  " + file +
                  " families: " + std::to_string(list.headwords) + "\r");
    listed += list.tokens;
  }

  int othertokens = -1, othertypes = -1;
  const std::string others = linestarting(results, "not in the lists");
  ASSERT_EQ(std::sscanf(others.c_str() + 23, "%d/%*f %d", &othertokens, &othertypes), 2);
  EXPECT_EQ(othertokens, profile.othertokens);
  EXPECT_EQ(othertypes, profile.othertypes);

  int totaltokens = -1, totaltypes = -1, totalfams = -1;
  const std::string total = linestarting(results, "Total ");
  ASSERT_EQ(std::sscanf(total.c_str() + 23, "%d %d %d", &totaltokens, &totaltypes, &totalfams), 3);
  EXPECT_EQ(totaltokens, profile.totaltokens);
  EXPECT_EQ(totaltypes, profile.totaltypes);
  EXPECT_EQ(totalfams, profile.totalfams);
  EXPECT_EQ(profile.totaltokens, listed + profile.othertokens);

  EXPECT_EQ(std::stoll(linestarting(results, "Total Number of words, ").substr(38)),
            profile.totaltokens);
}

// Nothing is counted while the results are written: the summary is the profile's, byte for byte,
// and the counters stay as the run left them.
TEST_F(ProfileTest, WritingTheSummaryLeavesTheRunAsItIs) {
  process();
  const kestrom::TRunCounts before = h.rc.counts;
  const kestrom::TProfile profile = kestrom::computeprofile(h.rc);
  {
    common::TextWriter summary("summary.txt");
    kestrom::writesummary(profile, summary);
    summary.close();
  }
  const kestrom::TProfile again = kestrom::computeprofile(h.rc);

  EXPECT_EQ(h.rc.counts.totaltokens, before.totaltokens);
  EXPECT_EQ(h.rc.counts.othertypes, before.othertypes);
  EXPECT_EQ(h.rc.counts.listtokens, before.listtokens);
  EXPECT_EQ(h.rc.counts.listtypes, before.listtypes);
  EXPECT_EQ(h.rc.counts.listfams, before.listfams);
  EXPECT_EQ(again.totaltokens, profile.totaltokens);
  EXPECT_EQ(again.othertokens, profile.othertokens);
  EXPECT_EQ(again.totalfams, profile.totalfams);

  const std::string summary = readfile("summary.txt");
  ASSERT_FALSE(summary.empty());
  EXPECT_NE(readfile("out.txt").find(summary), std::string::npos);
}

}  // namespace
