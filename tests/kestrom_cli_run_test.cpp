// The kestrom command line around a run: what reaches stderr, the exit status, the lines that
// name the files written, results files kept when a run stops, batch runs into a folder, and a
// start without arguments and without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using testing_support::exists;
using testing_support::Outcome;
using testing_support::readfile;
using testing_support::writefile;
using testing_support::wrotelines;

Outcome kestrom(const std::string& args) { return testing_support::runprogram(KESTROM_BIN, args); }

class CliRunTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir dir;
  void SetUp() override {
    testing_support::writeownwordlists();
    writefile("a.txt", "The cat sat.\r\n");
    std::filesystem::create_directory("sub");
    writefile("sub/b.txt", "A dog.\r\n");
  }
};

// Errors reach stderr under -q; a skipped input is named as "kestrom: NAME: reason", and a run
// that skipped one still writes its results but exits with 1.
TEST_F(CliRunTest, ErrorsReachStderrAndSetTheExitStatus) {
  struct Case {
    const char* args;
    int status;
    const char* err;
    bool written;  // out_kestrom.txt
  };
  const Case cases[] = {
      {"-q -o out_kestrom.txt a.txt", 0, "", true},
      {"-q -o out_kestrom.txt a.txt missing.txt", 1,
       "kestrom: missing.txt: No such file or directory\n", true},
      {"-q -o out_kestrom.txt sub a.txt", 1, "kestrom: sub: Is a directory\n", true},
      {"-q -o out_kestrom.txt missing.txt", 1, "kestrom: missing.txt: No such file or directory\n",
       false},
      // No lists at all is one message that names the ways to give them; a folder short of
      // some lists names each one missing.
      {"-q -d wrongdir -o out_kestrom.txt a.txt", 1,
       "kestrom: no base word files in wrongdir/ (BASEWRD1.txt not found); name a folder of "
       "lists with -d DIR or an installed list set with --list-set NAME (\"kestrom lists\" shows "
       "them)\n",
       false},
      {"-q -d sub -n 3 -o out_kestrom.txt a.txt", 1,
       "kestrom: sub/BASEWRD2.txt not found, cannot run\n"
       "kestrom: sub/BASEWRD3.txt not found, cannot run\n",
       false},
      {"-q -n 40 -o out_kestrom.txt a.txt", 2,
       "kestrom: --lists: the number of base word files must be 1 to 32, not 40\n"
       "Try \"kestrom --help\" for more information.\n",
       false},
      // A list named on the command line that cannot be read stops the run before a text is
      // read, the stop list as a supplementary list.
      {"-q --stop missing.txt --json r.json -o out_kestrom.txt a.txt", 1,
       "kestrom: Stop list missing.txt cannot be read: No such file or directory, cannot run\n",
       false},
      {"-q --stop sub -o out_kestrom.txt a.txt", 1,
       "kestrom: Stop list sub cannot be read: Is a directory, cannot run\n", false},
      {"-q --supplement missing.txt -o out_kestrom.txt a.txt", 1,
       "kestrom: Supplementary list missing.txt cannot be read: No such file or directory, "
       "cannot run\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::filesystem::remove("out_kestrom.txt");
    writefile("sub/BASEWRD1.txt", "THE\n");
    const Outcome o = kestrom(c.args);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(exists("out_kestrom.txt"), c.written);
    EXPECT_FALSE(exists("out_kestrom.txt.part"));
    EXPECT_FALSE(exists("r.json"));
  }
  // Without -q the progress log on stdout keeps its ERROR line too.
  const Outcome o = kestrom("-o out_kestrom.txt missing.txt a.txt --yes");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.out.find("ERROR missing.txt not found\n"), std::string::npos) << o.out;
  EXPECT_EQ(o.err, "kestrom: missing.txt: No such file or directory\n");
}

// Unless -q, the run ends with one line per file it wrote, in the order written.
TEST_F(CliRunTest, NamesEveryFileWritten) {
  struct Case {
    const char* args;
    std::vector<std::string> wrote;
  };
  const Case cases[] = {
      {"-o out_kestrom.txt a.txt", {"Wrote out_kestrom.txt"}},
      {"-o out_kestrom.txt a.txt missing.txt", {"Wrote out_kestrom.txt"}},
      {"-d . --update --mark --html r.html --json r.json --csv r.csv -o out_kestrom.txt a.txt",
       {"Wrote a.mrk", "Wrote out_kestrom.txt", "Wrote r.html", "Wrote r.json", "Wrote r.csv",
        "Wrote ./BASEWRD1.txt", "Wrote ./BASEWRD2.txt", "Wrote ./BASEWRD3.txt"}},
      {"--off 2 -d . --update -o out_kestrom.txt a.txt",
       {"Wrote out_kestrom.txt", "Wrote ./BASEWRD1.txt", "Wrote ./BASEWRD3.txt"}},
      {"--batch --json rep.json a.txt sub/b.txt",
       {"Wrote a_kestrom.txt", "Wrote rep_a.json", "Wrote sub/b_kestrom.txt", "Wrote rep_b.json"}},
      {"-o out_kestrom.txt missing.txt", {}},
      {"-q -o out_kestrom.txt a.txt", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome o = kestrom("--yes --overwrite " + std::string(c.args));
    EXPECT_EQ(wrotelines(o.out), c.wrote) << o.out;
    for (const std::string& line : c.wrote) EXPECT_TRUE(exists(line.substr(6))) << line;
    // They come after the log of the run.
    if (!c.wrote.empty()) {
      const std::string tail = "...Finished\n" + c.wrote.front() + "\n";
      EXPECT_NE(o.out.find(tail), std::string::npos) << o.out;
      // Last, a coverage line per run.
      const std::size_t last = o.out.rfind(c.wrote.back() + "\n");
      ASSERT_NE(last, std::string::npos) << o.out;
      const std::string after = o.out.substr(last + c.wrote.back().size() + 1);
      EXPECT_EQ(after.rfind("Coverage ", 0) == 0 || after.find(": Coverage ") != std::string::npos,
                true)
          << after;
    }
  }
}

// A run that stops leaves an earlier results file byte for byte as it was, and creates none
// when there was none; no temporary file stays behind.
TEST_F(CliRunTest, StoppedRunLeavesTheResultsFileAsItWas) {
  struct Case {
    const char* args;
    bool onlyoverearlier;
  };
  const Case stopping[] = {
      {"--no-clobber -o out_kestrom.txt a.txt", true},       // an existing file kept
      {"--yes -o out_kestrom.txt missing.txt", false},       // nothing left to read
      {"--yes -o out_kestrom.txt -d nowhere a.txt", false},  // a check before the run
      {"--yes -o out_kestrom.txt empty.txt", false},         // a text without words
      {"--yes -o out_kestrom.txt --mark a.txt", false},  // an I/O error mid-run: a.mrk is a folder
  };
  std::filesystem::create_directory("a.mrk");
  writefile("empty.txt", "");
  for (const bool earlier : {true, false}) {
    for (const auto& [args, onlyoverearlier] : stopping) {
      if (onlyoverearlier && !earlier) continue;
      SCOPED_TRACE(std::string(args) + (earlier ? " over an earlier file" : ""));
      std::filesystem::remove("out_kestrom.txt");
      if (earlier) writefile("out_kestrom.txt", "earlier\r\n");
      const Outcome o = kestrom(std::string("-q ") + args);
      EXPECT_EQ(o.status, 1);
      EXPECT_NE(o.err, "");
      EXPECT_EQ(exists("out_kestrom.txt"), earlier);
      if (earlier) {
        EXPECT_EQ(readfile("out_kestrom.txt"), "earlier\r\n");
      }
      EXPECT_FALSE(exists("out_kestrom.txt.part"));
    }
  }
  // The same run without the fault replaces it.
  std::filesystem::remove("a.mrk");
  EXPECT_EQ(kestrom("-q --yes -o out_kestrom.txt --mark a.txt").status, 0);
  EXPECT_EQ(readfile("out_kestrom.txt").substr(0, 25), " Processing file: a.txt\r\n");
}

// With --batch, -o DIR takes the per-file results (made when missing); an existing one is
// replaced only after a yes, and a text whose results are kept makes the exit status 1.
TEST_F(CliRunTest, BatchRunIntoAFolder) {
  Outcome o = kestrom("-q --batch -o res/deeper a.txt sub/b.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  for (const char* name : {"res/deeper/a_kestrom.txt", "res/deeper/b_kestrom.txt"})
    EXPECT_EQ(readfile(name).substr(0, 18), " Processing file: ") << name;
  for (const char* name : {"a_kestrom.txt", "sub/b_kestrom.txt"}) EXPECT_FALSE(exists(name));

  writefile("res/deeper/a_kestrom.txt", "earlier");
  struct Case {
    const char* args;
    int status;
    const char* err;
    bool replaced;
  };
  const Case cases[] = {
      {"", 1,
       "File res/deeper/a_kestrom.txt exists. Overwrite?\n"
       "kestrom: a.txt: its results file res/deeper/a_kestrom.txt is kept\n"
       "File res/deeper/b_kestrom.txt exists. Overwrite?\n"
       "kestrom: sub/b.txt: its results file res/deeper/b_kestrom.txt is kept\n",
       false},
      {"--no", 1, nullptr, false},
      {"--yes", 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    o = kestrom(std::string("-q --batch -o res/deeper ") + c.args + " a.txt sub/b.txt");
    EXPECT_EQ(o.status, c.status);
    if (c.err != nullptr) {
      EXPECT_EQ(o.err, c.err);
    }
    EXPECT_EQ(readfile("res/deeper/a_kestrom.txt") != "earlier", c.replaced);
  }

  // Two texts of one name would share a results file: the second is left out.
  writefile("b.txt", "A cow.\r\n");
  o = kestrom("--yes --batch -o res b.txt sub/b.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "kestrom: sub/b.txt: its results file res/b_kestrom.txt is an earlier text's\n");
  EXPECT_NE(readfile("res/b_kestrom.txt").find("COW"), std::string::npos);
  EXPECT_EQ(wrotelines(o.out), std::vector<std::string>{"Wrote res/b_kestrom.txt"});

  // A folder that cannot be made stops the command before a text is read.
  o = kestrom("--yes --batch -o a.txt sub/b.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err.rfind("kestrom: a.txt: ", 0), 0u) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_FALSE(exists("sub/b_kestrom.txt"));
}

// The folder --batch -o names is made before the reports' names are checked, so they may go into
// it; a report in a folder that is still missing there stops the command before a text is read.
TEST_F(CliRunTest, ReportsGoIntoTheBatchFolder) {
  struct Case {
    const char* args;
    int status;
    std::vector<std::string> wrote;
    const char* err;
  };
  const Case cases[] = {
      {"--batch -o out --html out/rep.html a.txt sub/b.txt",
       0,
       {"Wrote out/a_kestrom.txt", "Wrote out/rep_a.html", "Wrote out/b_kestrom.txt",
        "Wrote out/rep_b.html"},
       ""},
      {"--batch -o out/deeper --json out/deeper/r.json --overview out/deeper/ov.csv a.txt",
       0,
       {"Wrote out/deeper/a_kestrom.txt", "Wrote out/deeper/r_a.json", "Wrote out/deeper/ov.csv"},
       ""},
      {"--batch -o out --csv out/no/r.csv a.txt",
       1,
       {},
       "kestrom: cannot write out/no/r.csv: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::filesystem::remove_all("out");
    const Outcome o = kestrom(c.args);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(wrotelines(o.out), c.wrote);
    for (const std::string& line : c.wrote) EXPECT_TRUE(exists(line.substr(6))) << line;
    EXPECT_FALSE(exists("a_kestrom.txt"));
  }
}

// In a batch the reports of two texts of one name (x/a.txt, y/a.txt) would take one name: the
// second text is left out, as it is when the two would share a results file, and the first
// text's report stays.
TEST_F(CliRunTest, BatchReportsOfTwoTextsOnOneNameAreRefused) {
  std::filesystem::create_directories("x");
  std::filesystem::create_directories("y");
  writefile("x/a.txt", "A cat.\r\n");
  writefile("y/a.txt", "A cow.\r\n");
  std::filesystem::create_directories("o");
  const std::pair<const char*, const char*> cases[] = {
      {"--json", "o/r_a.json"}, {"--csv", "o/r_a.csv"}, {"--html", "o/r_a.html"}};
  for (const auto& [option, report] : cases) {
    SCOPED_TRACE(option);
    std::filesystem::remove("x/a_kestrom.txt");
    const std::string named = std::string(report).substr(0, 3) +
                              std::string(report).substr(std::string(report).find('.'));
    const Outcome o =
        kestrom(std::string("--yes --batch ") + option + " " + named + " x/a.txt y/a.txt");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "kestrom: y/a.txt: its report " + std::string(report) + " is an earlier text's\n");
    EXPECT_NE(readfile(report).find("CAT"), std::string::npos);
    EXPECT_EQ(readfile(report).find("COW"), std::string::npos);
    EXPECT_EQ(wrotelines(o.out),
              (std::vector<std::string>{"Wrote x/a_kestrom.txt", "Wrote " + std::string(report)}));
    EXPECT_FALSE(exists("y/a_kestrom.txt"));
  }
}

// Whether text is UTF-8 throughout.
bool validutf8(const std::string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = p[i];
    const int length = b < 0x80                 ? 1
                       : b >= 0xC2 && b <= 0xDF ? 2
                       : b >= 0xE0 && b <= 0xEF ? 3
                       : b >= 0xF0 && b <= 0xF4 ? 4
                                                : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return false;
    for (int k = 1; k < length; ++k)
      if ((p[i + static_cast<std::size_t>(k)] & 0xC0) != 0x80) return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
}

// The HTML report is UTF-8 without a control character but tab and line feed: a long name is cut
// in the chart between two characters, and the NUL and ESC of a text show as the symbols that
// stand for them. (A NUL byte makes a file binary; in a UTF-16 text it is a character.)
TEST_F(CliRunTest, HtmlReportHoldsNoBrokenCharacterNorControlCharacter) {
  std::string accents;
  for (int i = 0; i < 30; ++i) accents += "\xC3\xA9";
  const std::string name = "a" + accents + ".txt";
  writefile(name,
            testing_support::utf16(std::string("The ") + '\0' + "cat\x1B[2J sat.\r\n", false));
  ASSERT_EQ(kestrom("-q --yes -o out_kestrom.txt --html r.html a\xC3\xA9*.txt").status, 0);
  const std::string page = readfile("r.html");
  EXPECT_TRUE(validutf8(page));
  for (std::size_t i = 0; i < page.size(); ++i) {
    const auto b = static_cast<unsigned char>(page[i]);
    EXPECT_FALSE((b < 0x20 && b != '\t' && b != '\n') || b == 0x7F) << "at " << i;
    if (b == 0xC2 && i + 1 < page.size()) {
      EXPECT_FALSE(static_cast<unsigned char>(page[i + 1]) < 0xA0) << "C1 control at " << i;
    }
  }
  // Four characters and 17 of the 30 accented letters, then the ellipsis.
  EXPECT_NE(page.find(">F1 a" + accents.substr(0, 34) + "\xE2\x80\xA6</text>"), std::string::npos);
  EXPECT_NE(page.find("</span> \xE2\x90\x80<span"), std::string::npos);   // U+2400 for NUL
  EXPECT_NE(page.find("</span>\xE2\x90\x9B[2<span"), std::string::npos);  // U+241B for ESC
}

// The HTML report shows a UTF-8 text with its own characters, also those read as their base
// letters or as spaces, while its word lists show the words as counted.
TEST_F(CliRunTest, HtmlReportShowsTheTextsOwnCharacters) {
  const std::string lodz = "\xC5\x81\xC3\xB3\x64\xC5\xBA";  // Łódź
  const std::string cafe = "Cafe\xCC\x81";                  // decomposed
  const std::string greek = "\xCE\xB1\xCE\xB2";
  writefile("u.txt", lodz + " & " + cafe + " " + greek + " <cat>\r\n");
  ASSERT_EQ(kestrom("-q --yes --names off -o out --html r.html u.txt").status, 0);
  const std::string page = readfile("r.html");
  EXPECT_TRUE(validutf8(page));
  EXPECT_NE(page.find(">" + lodz + "</span> &amp; <span"), std::string::npos);
  EXPECT_NE(page.find(">" + cafe + "</span> " + greek + " &lt;<span"), std::string::npos);
  EXPECT_NE(page.find("<td>L\xC3\x93"
                      "DZ</td>"),
            std::string::npos);  // LÓDZ
  EXPECT_NE(page.find("<td>CAF\xC3\x89</td>"), std::string::npos);
}

// The report says that stop words are left out only when a stop list left some out.
TEST_F(CliRunTest, HtmlReportSpeaksOfStopWordsOnlyWithAStopList) {
  writefile("stop.txt", "CAT\r\n");
  const std::pair<const char*, bool> cases[] = {
      {"-q --yes -o out --html r.html a.txt", false},
      {"-q --yes -o out --stop stop.txt --html r.html a.txt", true},
  };
  for (const auto& [args, stoplist] : cases) {
    ASSERT_EQ(kestrom(args).status, 0) << args;
    const std::string page = readfile("r.html");
    EXPECT_EQ(page.find("Stop words are left out") != std::string::npos, stoplist) << args;
    EXPECT_EQ(page.find("class=\"ws\">stop word<") != std::string::npos, stoplist) << args;
  }
}

// The help of option in help: its line and the lines that carry on its description, blanks run
// together.
std::string helpentry(const std::string& help, const std::string& option) {
  const std::size_t at = help.find("\n  " + option);
  if (at == std::string::npos) return "";
  std::istringstream lines(help.substr(at + 1));
  std::string entry, line;
  std::getline(lines, line);
  entry = line;
  // Carried-on lines start with more blanks than an option's own.
  while (std::getline(lines, line) && line.starts_with("   ")) entry += line;
  return testing_support::joinedwords(entry);
}

// --off takes one value a use, several comma-separated or the option given again, so that a file
// name after it stays a file name.
TEST_F(CliRunTest, OffTakesOneValueAndLeavesTheFilesAfterIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"-o out --off 2 a.txt", "[2]"},
      {"--off 1,3 -o out a.txt", "[1,3]"},
      {"--off 1 --off 3 -o out a.txt", "[1,3]"},
      {"-o out a.txt --off 3", "[3]"},
  };
  for (const auto& [args, off] : cases) {
    SCOPED_TRACE(args);
    const Outcome o = kestrom("-q --yes --json - " + std::string(args));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("\"lists_off\":" + std::string(off)), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"path\":\"a.txt\""), std::string::npos) << o.out;
  }
  const Outcome two = kestrom("-q --yes -o out --off 2 3 a.txt");
  EXPECT_EQ(two.status, 1) << "3 is a text, missing";
  EXPECT_EQ(two.err, "kestrom: 3: No such file or directory\n");
}

// Each option's help says what it does, then the window's caption it stands for; --help-all also
// shows the options of the subcommands.
TEST_F(CliRunTest, HelpSaysWhatAnOptionDoesBeforeItsCaption) {
  const Outcome help = kestrom("--help");
  ASSERT_EQ(help.status, 0);
  const std::pair<const char*, const char*> cases[] = {
      {"--no-forms", "leave out the types of each list (\"Forms\" unticked)"},
      {"--batch", "write one results file per text"},
      {"--update", "write the counts of the run into the base word files"},
      {"--mark", "write NAME.mrk beside each text"},
      {"-n,--lists", "profile against N base word files, 1 to 32 (\"Number of Baseword Files\")"},
      {"--off", "only lists 1 to 3 have this switch"},
      {"-o,--output", "write the results to FILE, named exactly so"},
  };
  for (const auto& [option, text] : cases)
    EXPECT_NE(helpentry(help.out, option).find(text), std::string::npos) << option << " in\n"
                                                                         << help.out;
  const Outcome all = kestrom("--help-all");
  ASSERT_EQ(all.status, 0);
  for (const char* text : {"Subcommand move-copy:", "--family-totals",
                           "Subcommand headwords:", "Subcommand lists:", "--dry-run"})
    EXPECT_NE(all.out.find(text), std::string::npos) << text;
}

// The results without the lines that tell how long the run took and what memory it used.
std::string untimed(const std::string& text) {
  std::string kept;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find("second") == std::string::npos && line.find("Seconds") == std::string::npos &&
        line.find("Memory used") == std::string::npos)
      kept += line + "\n";
  return kept;
}

// Without -o (and without a report or a batch) and with -o - the results go to standard output,
// the log and the files written to standard error (nowhere under -q); - reads standard input,
// which the results and the reports name so, the coloured text of the HTML report too.
TEST_F(CliRunTest, PipesInAndOut) {
  ASSERT_EQ(kestrom("-q -o file.txt a.txt").status, 0);
  const std::string results = untimed(readfile("file.txt"));
  for (const char* args : {"a.txt", "-o - a.txt"}) {
    SCOPED_TRACE(args);
    Outcome o = kestrom(args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(untimed(o.out), results);
    EXPECT_EQ(o.err.rfind(" Processing file: a.txt\n", 0), 0u) << o.err;
    EXPECT_NE(o.err.find("\nCoverage 33.3 %"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("Wrote"), std::string::npos) << o.err;
    o = kestrom(std::string("-q ") + args);
    EXPECT_EQ(untimed(o.out), results);
    EXPECT_EQ(o.err, "");
  }
  Outcome o =
      testing_support::runprogramwith(KESTROM_BIN, "-q -o - --html h.html -", readfile("a.txt"));
  EXPECT_EQ(o.status, 0) << o.err;
  std::string named = results;
  named.replace(named.find("a.txt"), 5, "standard input");
  EXPECT_EQ(untimed(o.out), named);
  const std::string html = readfile("h.html");
  EXPECT_NE(html.find("1 standard input</summary>"), std::string::npos);
  EXPECT_NE(html.find(">cat<"), std::string::npos) << html;

  // Standard input is one text with no name of its own, and standard output holds one output.
  for (const char* args : {"- -", "--mark -", "--batch -", "-o - --json - a.txt"}) {
    SCOPED_TRACE(args);
    o = testing_support::runprogramwith(KESTROM_BIN, args, "The cat.\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err, "");
  }
}

// A run that names a report and no -o writes no results file: its outputs are the reports, and
// standard output carries the log, or a report sent there and nothing else.
TEST_F(CliRunTest, ReportsOnlyRunWritesNoResultsFile) {
  Outcome o = kestrom("--json r.json --csv r.csv a.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(wrotelines(o.out), (std::vector<std::string>{"Wrote r.json", "Wrote r.csv"}));
  EXPECT_EQ(o.out.find("WORD LIST"), std::string::npos);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BASEWRD1.txt", "BASEWRD2.txt", "BASEWRD3.txt",
                                             "a.txt", "r.csv", "r.json"}));

  o = kestrom("--json - a.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out.front(), '{');
  EXPECT_EQ(o.out.find("Processing"), std::string::npos);
  EXPECT_TRUE(o.out.ends_with("}\n")) << o.out;
}

// -d DIR without -n reads as many lists as DIR holds, BASEWRD1 on without a gap, and says how
// many on its first line; -n still sets the number.
TEST_F(CliRunTest, ListFolderGivesItsCount) {
  struct Case {
    std::vector<int> lists;
    const char* args;
    const char* first;  // the first line, or nullptr when it is the text's
    const char* last;   // the summary's last list row, and the row after it that is not there
    const char* after;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5},
       "-d L",
       "Base word files: 5 lists (BASEWRD1 ... BASEWRD5) in L/\n",
       "five",
       "six"},
      {{1, 2, 4},
       "-d L/",
       "Base word files: 2 lists (BASEWRD1 ... BASEWRD2) in L/\n",
       "two",
       "three"},
      {{1}, "-d L", "Base word files: 1 list (BASEWRD1) in L/\n", "one", "two"},
      {{1, 2, 3, 4, 5}, "-d L -n 4", nullptr, "four", "five"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::filesystem::remove_all("L");
    std::filesystem::create_directory("L");
    for (int k : c.lists)
      writefile("L/BASEWRD" + std::to_string(k) + ".txt", std::string(k, 'x') + "\r\n");
    const Outcome o = kestrom(std::string(c.args) + " -o out.txt a.txt");
    EXPECT_EQ(o.status, 0) << o.err;
    if (c.first != nullptr) {
      EXPECT_EQ(o.out.substr(0, o.out.find('\n') + 1), c.first);
    } else {
      EXPECT_EQ(o.out.rfind(" Processing file: a.txt\n", 0), 0u) << o.out;
    }
    const std::string out = readfile("out.txt");
    const std::string head = out.substr(0, out.find("not in the lists"));
    EXPECT_NE(head.find(std::string("\r\n") + c.last + " "), std::string::npos) << head;
    EXPECT_EQ(head.find(std::string("\r\n") + c.after + " "), std::string::npos) << head;
  }
}

// Without arguments and without a display, both programs print their usage to stderr and exit
// with 2 instead of starting a window that cannot show.
TEST(CliNoDisplay, UsageOnStderrAndStatusTwo) {
  testing_support::ScratchDir dir;
  for (const char* binary : {KESTROM_BIN, WORDS_BIN}) {
    SCOPED_TRACE(binary);
    const Outcome o = testing_support::runprogram(
        "env", "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + std::string(binary) + "'");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("no display for the window"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("--output"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("--help"), std::string::npos) << o.err;
  }
}

}  // namespace
