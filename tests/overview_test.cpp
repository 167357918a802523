// The overview of the texts: its table for a combined run and for a batch, and --overview on the
// command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kestrom/core/press/run_driver.h"
#include "kestrom/core/report/exports.h"
#include "test_support.h"

namespace {

using kestrom::TOption;
using testing_support::exists;
using testing_support::fixture;
using testing_support::readfile;
using testing_support::writefile;

constexpr char kHeader[] =
    "\xEF\xBB\xBF"
    "file,tokens,types,list 1 tokens,list 1 %,list 2 tokens,list 2 %,list 3 tokens,list 3 %,"
    "names tokens,names %,marginal tokens,marginal %,detected names tokens,detected names %,"
    "in no list and not a name tokens,in no list and not a name %,list 1 cumulative %,"
    "lists 1-2 cumulative %,lists 1-3 cumulative %,lists only 95 % at list,"
    "lists only 98 % at list,known %,known 95 % at list,known 98 % at list\r\n";

// Each text's tokens by category, the shares rounded to the nearest tenth as in the results
// file, its coverage by the lists and with the known words; a threshold not reached is an empty
// cell. In a batch each text is a run of its own: "Okafor" in b.txt alone opens a
// sentence only, so it is no name there.
TEST(OverviewTest, GivesEachTextItsCategoriesAndCoverage) {
  struct Case {
    bool batch;
    std::string rows;
  };
  const Case cases[] = {
      {false,
       "a.txt,24,18,4,16.7,3,12.5,2,8.3,4,16.7,2,8.3,2,8.3,7,29.2,16.7,29.2,37.5,,,70.8,,\r\n"
       "b.txt,13,11,5,38.5,3,23.1,0,0.0,1,7.7,0,0.0,1,7.7,3,23.1,38.5,61.5,61.5,,,76.9,,\r\n"},
      {true,
       "a.txt,24,18,4,16.7,3,12.5,2,8.3,4,16.7,2,8.3,2,8.3,7,29.2,16.7,29.2,37.5,,,70.8,,\r\n"
       "b.txt,13,11,5,38.5,3,23.1,0,0.0,1,7.7,0,0.0,0,0.0,4,30.8,38.5,61.5,61.5,,,69.2,,\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.batch ? "batch" : "combined");
    testing_support::Harness h;
    for (const auto& entry : std::filesystem::directory_iterator(fixture("report/names")))
      std::filesystem::copy_file(entry.path(), h.dir.path() + entry.path().filename().string());
    h.press.lists.supplements = {"names.txt", "marginal.txt"};
    h.rc.settings.resultsname = c.batch ? "" : "out.txt";
    h.press.texts = {"a.txt", "b.txt"};
    h.screen.setoption(TOption::kBatchFiles, c.batch);
    kestrom::TOverview overview("overview.csv");
    h.press.profilewriters.push_back(overview.writer());
    h.run();
    ASSERT_FALSE(h.rc.control.stoprun);
    EXPECT_EQ(overview.text(), kHeader + c.rows);
    overview.write();
    EXPECT_EQ(readfile("overview.csv"), overview.text());
  }
}

// A header field with a comma or a quote is quoted as RFC 4180 asks; the names found have no
// columns when they are not looked for.
TEST(OverviewTest, QuotesFieldsAndLeavesOutNamesNotLookedFor) {
  testing_support::Harness h;
  testing_support::writeownwordlists();
  writefile("a, \"b\".txt", "The cat.\r\n");
  writefile("odd,list.txt", "CAT\r\n");
  h.press.lists.supplements = {"odd,list.txt"};
  h.press.lists.detectnames = false;
  h.rc.settings.resultsname = "out.txt";
  h.press.texts = {"a, \"b\".txt"};
  kestrom::TOverview overview("overview.csv");
  h.press.profilewriters.push_back(overview.writer());
  h.run();
  ASSERT_FALSE(h.rc.control.stoprun);
  EXPECT_EQ(
      overview.text(),
      "\xEF\xBB\xBF"
      "file,tokens,types,list 1 tokens,list 1 %,list 2 tokens,list 2 %,list 3 tokens,"
      "list 3 %,\"odd,list tokens\",\"odd,list %\",not in the lists tokens,"
      "not in the lists %,list 1 cumulative %,lists 1-2 cumulative %,"
      "lists 1-3 cumulative %,lists only 95 % at list,lists only 98 % at list,known %,"
      "known 95 % at list,known 98 % at list\r\n"
      "\"a, \"\"b\"\".txt\",2,2,1,50.0,0,0.0,0,0.0,1,50.0,0,0.0,50.0,50.0,50.0,,,100.0,1,1\r\n");
}

using testing_support::wrotelines;

testing_support::Outcome kestrom(const std::string& args) {
  return testing_support::runprogram(KESTROM_BIN, args);
}

// --overview writes one table for the texts of a run or of a whole batch, named last among the
// files written; a path that cannot be written stops the command before a text is read.
TEST(OverviewCliTest, WritesOneTableForTheRunOrTheBatch) {
  testing_support::ScratchDir dir;
  testing_support::writeownwordlists();
  writefile("a.txt", "The cat sat.\r\n");
  std::filesystem::create_directory("sub");
  writefile("sub/b.txt", "A dog.\r\n");
  struct Case {
    const char* args;
    std::vector<std::string> wrote;
    std::vector<std::string> files;  // the first field of each row
  };
  const Case cases[] = {
      {"--json r.json --overview ov.csv -o out_kestrom.txt a.txt sub/b.txt",
       {"Wrote out_kestrom.txt", "Wrote r.json", "Wrote ov.csv"},
       {"a.txt", "sub/b.txt"}},
      {"--batch --overview ov.csv a.txt sub/b.txt",
       {"Wrote a_kestrom.txt", "Wrote sub/b_kestrom.txt", "Wrote ov.csv"},
       {"a.txt", "sub/b.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::filesystem::remove("ov.csv");
    const testing_support::Outcome o = kestrom(std::string("--yes ") + c.args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(wrotelines(o.out), c.wrote);
    std::istringstream table(readfile("ov.csv"));
    std::vector<std::string> files;
    std::string line;
    std::getline(table, line);  // the header
    while (std::getline(table, line)) files.push_back(line.substr(0, line.find(',')));
    EXPECT_EQ(files, c.files);
  }

  const std::pair<const char*, const char*> refused[] = {
      {"--overview no/such/ov.csv",
       "kestrom: cannot write no/such/ov.csv: No such file or "
       "directory\n"},
      {"--overview a.txt", "kestrom: cannot write a.txt: it is one of the texts\n"},
  };
  for (const auto& [args, err] : refused) {
    SCOPED_TRACE(args);
    std::filesystem::remove("out_kestrom.txt");
    const testing_support::Outcome o =
        kestrom(std::string("-q --yes -o out_kestrom.txt ") + args + " a.txt");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, err);
    EXPECT_FALSE(exists("out_kestrom.txt"));
  }
  EXPECT_EQ(readfile("a.txt"), "The cat sat.\r\n");
}

// A cell that starts with = + - @ (a text's name, a list's name) would be a formula to a
// spreadsheet: in the CSV report and the overview it starts with ', as in words' CSV results,
// and is quoted when it holds a comma. (A word never starts so: a class file cannot let a
// character before A start one.)
TEST(OverviewCliTest, CellsThatASpreadsheetWouldComputeStartWithAQuote) {
  testing_support::ScratchDir dir;
  testing_support::writeownwordlists();
  writefile("=1+2.txt", "The cat Tom.\r\n");
  writefile("+extra.txt", "tom\r\n");
  writefile("@a,b.txt", "Dogs.\r\n");
  const testing_support::Outcome o = kestrom(
      "-q --yes -d . --names off --supplement +extra.txt --csv r.csv --overview ov.csv "
      "-o out_kestrom.txt =1+2.txt @a,b.txt");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string csv = readfile("r.csv");
  EXPECT_NE(csv.find("\r\nTOM,'+extra,TOM,1,1,1,0\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\nCAT,0,,1,1,1,0\r\n"), std::string::npos) << csv;
  const std::string overview = readfile("ov.csv");
  EXPECT_NE(overview.find(",'+extra tokens,'+extra %,"), std::string::npos) << overview;
  EXPECT_NE(overview.find("\r\n'=1+2.txt,3,3,"), std::string::npos) << overview;
  EXPECT_NE(overview.find("\r\n\"'@a,b.txt\",1,1,"), std::string::npos) << overview;
}

}  // namespace
