// The kestrom command line: exit status, progress on stdout, messages on stderr.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/staged_file.h"
#include "test_support.h"

namespace {

using testing_support::exists;
using testing_support::readfile;
using testing_support::writefile;

using testing_support::Outcome;

// Runs kestrom in the current directory with stdin not a terminal.
Outcome kestrom(const std::string& args) { return testing_support::runprogram(KESTROM_BIN, args); }

class CliTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir dir;
  void SetUp() override {
    testing_support::writeownwordlists();
    writefile("a.txt", "The cat sat.\r\n");
  }
};

TEST_F(CliTest, RunPrintsProgressAndWritesResults) {
  Outcome o = kestrom("-o out_kestrom.txt a.txt");
  EXPECT_EQ(o.status, 0) << o.err << o.out;
  const std::string start =
      " Processing file: a.txt\n \n  Number of lines: 1\n  Number of words: 3\n";
  // The list of files written, then the coverage line.
  const std::string end =
      "\n ...Finished\nWrote out_kestrom.txt\nCoverage 33.3 % with lists 1-3; 33.3 % with 0 name "
      "tokens known; 95 % not reached, 98 % not reached.\n";
  EXPECT_EQ(o.out.substr(0, start.size()), start);
  ASSERT_GE(o.out.size(), end.size());
  EXPECT_EQ(o.out.substr(o.out.size() - end.size()), end);
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(exists("out_kestrom.txt"));
  EXPECT_FALSE(exists("tree.dvp"));

  o = kestrom("-q --yes -o out_kestrom.txt a.txt");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
}

// -o FILE replaces an existing file without a question, as every Unix tool does; --no-clobber
// keeps it and ends the command.
TEST_F(CliTest, ExistingResultsFileIsReplacedUnlessNoClobber) {
  writefile("out_kestrom.txt", "keep");
  Outcome o = kestrom("--no-clobber -o out_kestrom.txt a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "kestrom: kept out_kestrom.txt; nothing written\n");
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(readfile("out_kestrom.txt"), "keep");

  o = kestrom("-o out_kestrom.txt a.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(readfile("out_kestrom.txt").substr(0, 25), " Processing file: a.txt\r\n");
  // A new file is written with --no-clobber too.
  std::filesystem::remove("out_kestrom.txt");
  EXPECT_EQ(kestrom("-q --no-clobber -o out_kestrom.txt a.txt").status, 0);
  EXPECT_TRUE(exists("out_kestrom.txt"));
}

TEST_F(CliTest, FailedChecksAndIoErrorsExitWithOne) {
  Outcome o = kestrom("-o out_kestrom.txt missing.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.out.find("ERROR missing.txt not found"), std::string::npos);

  o = kestrom("-d nowhere -o out_kestrom.txt a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err.rfind("kestrom: no base word files in nowhere/ (BASEWRD1.txt not found)", 0), 0u)
      << o.err;

  o = kestrom("-o no/such/dir/out a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "kestrom: no/such/dir/out: No such file or directory\n");
  EXPECT_FALSE(exists("tree.dvp"));
  EXPECT_FALSE(exists("temp$$$.dvp"));
}

// A report that cannot be written stops the command before a text is read; a run that stops
// leaves an earlier report as it was.
TEST_F(CliTest, ReportsThatCannotBeWrittenStopTheCommandFirst) {
  const std::pair<const char*, const char*> cases[] = {
      {"--html no/such/r.html",
       "kestrom: cannot write no/such/r.html: No such file or directory\n"},
      {"--json a.txt/r.json", "kestrom: cannot write a.txt/r.json: Not a directory\n"},
      {"--csv . --json no/r.json",
       "kestrom: cannot write no/r.json: No such file or directory\n"
       "kestrom: cannot write .: Is a directory\n"},
  };
  for (const auto& [args, err] : cases) {
    const Outcome o = kestrom(std::string(args) + " -o out_kestrom.txt a.txt");
    EXPECT_EQ(o.status, 1) << args;
    EXPECT_EQ(o.err, err) << args;
    EXPECT_EQ(o.out, "") << args;
    EXPECT_FALSE(exists("out_kestrom.txt")) << args;
  }

  writefile("r.json", "earlier");
  EXPECT_EQ(kestrom("-q --json r.json -o out_kestrom.txt missing.txt").status, 1);
  EXPECT_EQ(readfile("r.json"), "earlier");
  EXPECT_EQ(kestrom("-q --yes --json r.json -o out_kestrom.txt a.txt").status, 0);
  EXPECT_EQ(readfile("r.json").substr(0, 20), "{\"program\":\"kestrom\"");
}

// A batch run writes each report once per text, named after it.
TEST_F(CliTest, BatchRunWritesReportsPerText) {
  writefile("b.txt", "A dog.\r\n");
  const Outcome o =
      kestrom("-q --yes --batch --html rep.html --json out/rep.json --csv rep a.txt b.txt");
  EXPECT_EQ(o.status, 1) << "out/ does not exist";
  std::filesystem::create_directory("out");
  EXPECT_EQ(
      kestrom("-q --yes --batch --html rep.html --json out/rep.json --csv rep a.txt b.txt").status,
      0);
  for (const char* name :
       {"rep_a.html", "rep_b.html", "out/rep_a.json", "out/rep_b.json", "rep_a", "rep_b"})
    EXPECT_TRUE(exists(name)) << name;
  EXPECT_NE(readfile("out/rep_b.json").find("\"word\":\"DOG\""), std::string::npos);
}

// A class file that lets no character start a word (here only a digit, which never starts one)
// stops the run with a line naming it, before any text is read.
TEST_F(CliTest, ClassFileWithoutAWordStartStopsTheRun) {
  writefile("kestrom.txt", "5 2\r\n");
  const Outcome o = kestrom("-d . -o out_kestrom.txt a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.out.find("ERROR Class file ./kestrom.txt lets no character start a word, cannot run"),
            std::string::npos)
      << o.out;
  EXPECT_EQ(o.out.find("Processing file"), std::string::npos);
  EXPECT_FALSE(exists("out_kestrom.txt"));
  EXPECT_FALSE(exists("temp$$$.dvp"));
}

// A list saved with CR alone at line ends is read line by line and updated as such, not
// rewritten as one entry; its line ends stay.
TEST_F(CliTest, ListWithCrLineEndsSurvivesAnUpdate) {
  writefile("BASEWRD1.txt", "THE 5\rCAT 3\r\tCATS\r");
  writefile("t.txt", "CAT\r\n");
  ASSERT_EQ(kestrom("-q --yes -d . -n 1 --update -o r t.txt").status, 0);
  EXPECT_EQ(readfile("BASEWRD1.txt"), "THE 5\rCAT 4\r\tCATS 0\r");
}

// A list name is a file name in the start-up folder: one with a folder in it, or an empty one,
// is refused before any file is read or written.
TEST_F(CliTest, ListNamesStayInTheStartUpFolder) {
  std::filesystem::create_directory("inner");
  std::filesystem::create_directory("outside");
  writefile("inner/basewrd1.txt", "CAT 3\r\n");
  writefile("outside/victim.txt", "DOG 2\r\n");
  for (const char* args :
       {"move-copy --yes -d inner --to ../outside/x",
        "move-copy --yes -d inner --from ../outside/victim", "move-copy --yes -d inner --to \"\"",
        "move-copy --yes -d inner --to ..", "headwords --yes -d inner --to ../x"}) {
    const Outcome o = kestrom(args);
    EXPECT_EQ(o.status, 1) << args;
    EXPECT_NE(o.err.find("is not a list name"), std::string::npos) << args << o.err;
  }
  EXPECT_EQ(readfile("outside/victim.txt"), "DOG 2\r\n");
  EXPECT_EQ(readfile("inner/basewrd1.txt"), "CAT 3\r\n");
  EXPECT_FALSE(exists("outside/x.txt"));
  EXPECT_FALSE(exists("x.txt"));
  EXPECT_FALSE(exists("inner/.txt"));
}

// Past a file size limit the write fails with a message and exit status 1; no temporary file and
// no half-written results file is left.
TEST_F(CliTest, FileSizeLimitGivesAMessage) {
  std::string many;
  for (int i = 0; i < 3000; ++i) many += "word" + std::to_string(i) + " ";
  writefile("big.txt", many + "\r\n");
  // 4 blocks of 512 bytes: the texts can be read, the results file cannot be written whole.
  const int status = std::system(("ulimit -f 4; " + std::string(KESTROM_BIN) +
                                  " -q --yes -d . -o out_kestrom.txt big.txt 2> err.txt")
                                     .c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "killed by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(readfile("err.txt").find("File too large"), std::string::npos) << readfile("err.txt");
  for (const char* left : {"out_kestrom.txt", "out_kestrom.txt.part", "temp$$$.dvp", "tree.dvp"})
    EXPECT_FALSE(exists(left)) << left;
}

// A list update that fails keeps the old list, says so on stderr and makes the exit status 1;
// the results are written all the same.
TEST_F(CliTest, FailedListUpdateExitsWithOne) {
  const std::string before = readfile("BASEWRD1.txt");
  // BASEWRD1.txt cannot be replaced, as a file made immutable.
  const Outcome o = testing_support::runprogram(
      "env", std::string("FAULT_DENY_RENAME=BASEWRD1.txt ASAN_OPTIONS=verify_asan_link_order=0 ") +
                 "LD_PRELOAD=" + FAULT_SHIM + " " + KESTROM_BIN +
                 " -q --yes -d . --update -o out_kestrom.txt a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("Could not update"), std::string::npos) << o.err;
  EXPECT_EQ(readfile("BASEWRD1.txt"), before);
  EXPECT_TRUE(exists("out_kestrom.txt"));
}

TEST_F(CliTest, RunOutOfMemoryExitsWithOne) {
  // Under a 16 MB address space the program starts, but 200000 distinct words outgrow the store.
  auto limited = [](const std::string& args) {
    return testing_support::runlimited(KESTROM_BIN, 16384, args);
  };
  if (limited("--version").status != 0) GTEST_SKIP() << "the program does not start in 16 MB";
  writefile("many.txt", testing_support::distinctwords(200000, 4, 'A'));
  Outcome o = limited("-q -o out_kestrom.txt many.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "kestrom: out of memory\n");
  EXPECT_EQ(kestrom("-q --yes -o out_kestrom.txt many.txt").status, 0);
}

// No file a run writes may be one it reads, under whatever name: the input stays as it was.
TEST_F(CliTest, FilesTheRunReadsAreNeverWritten) {
  struct Case {
    const char* setup;  // shell commands run first
    const char* args;
    const char* input;  // the file that must stay as it was
    const char* message;
  };
  const Case cases[] = {
      {"cp a.txt a_kestrom.txt", "--yes --batch a.txt a_kestrom.txt", "a_kestrom.txt",
       "a.txt: its results file a_kestrom.txt is a file the run reads"},
      {"cp a.txt a_kestrom.txt", "--no --batch a.txt a_kestrom.txt", "a_kestrom.txt",
       "a.txt: its results file a_kestrom.txt is a file the run reads"},
      {"cp a.txt in_kestrom.txt", "--yes -o in_kestrom.txt ./in_kestrom.txt", "in_kestrom.txt",
       "./in_kestrom.txt: same as results file"},
      {"cp a.txt in.txt && ln in.txt out_kestrom.txt", "--yes -o out_kestrom.txt in.txt", "in.txt",
       "in.txt: same as results file"},
      {"ln -s BASEWRD1.txt out_kestrom.txt", "--yes -o out_kestrom.txt a.txt", "BASEWRD1.txt",
       "Results file out_kestrom.txt is a file the run reads, cannot run"},
      {"cp a.txt b.mrk", "--yes --mark --overwrite -o out_kestrom.txt b.txt b.mrk", "b.mrk",
       "File b.mrk is a file the run reads, b.txt not marked"},
      {"", "--yes --html a.txt -o out_kestrom.txt a.txt", "a.txt",
       "cannot write a.txt: it is one of the texts"},
  };
  writefile("b.txt", "A dog.\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ASSERT_EQ(std::system(c.setup), 0);
    const std::string before = readfile(c.input);
    const Outcome o = kestrom(std::string("-q ") + c.args);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(readfile(c.input), before);
    std::system("rm -f a_kestrom.txt in_kestrom.txt out_kestrom.txt b.mrk");
  }
}

// The work files are the command's own, in a private folder of the temporary folder: two runs in
// one folder both run, even one that holds the folder's lock as the runs of old did, and give the
// same results.
TEST_F(CliTest, TwoRunsInOneFolderBothRun) {
  writefile("big.txt", testing_support::distinctwords(20000, 4, 'a'));
  const Outcome o = testing_support::runprogram(
      "sh",
      "-c '\"$0\" -q -o one.txt big.txt & flock . \"$0\" -q -o two.txt big.txt; s=$?; "
      "wait $! || s=1; exit $s' " +
          std::string(KESTROM_BIN));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  auto withouttime = [](std::string text) {
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (line.find("second") == std::string::npos &&
          line.find("Memory used") == std::string::npos &&
          line.find("time taken") == std::string::npos)
        kept += line + "\n";
    return kept;
  };
  ASSERT_TRUE(exists("one.txt") && exists("two.txt"));
  EXPECT_EQ(withouttime(readfile("one.txt")), withouttime(readfile("two.txt")));
}

// Files under the work files' names of old in the working folder are the user's: a run neither
// writes through them nor removes them.
TEST_F(CliTest, WorkFilesStayOutOfTheWorkingFolder) {
  writefile("victim.txt", "precious");
  ASSERT_EQ(std::system("ln -s victim.txt 'temp$$$.dvp' && ln victim.txt tree.dvp"), 0);
  const Outcome o = kestrom("-q -o out_kestrom.txt a.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(readfile("victim.txt"), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink("temp$$$.dvp"));
  EXPECT_EQ(readfile("tree.dvp"), "precious");
}

// A run needs no right to write the working folder when its results go elsewhere: its work files
// go to the temporary folder. Run as another user where the test runs as the superuser, whom
// permission bits do not stop.
TEST_F(CliTest, RunsInAFolderItCannotWrite) {
  std::filesystem::create_directory("ro");
  for (const char* name : {"BASEWRD1.txt", "BASEWRD2.txt", "BASEWRD3.txt", "a.txt"})
    std::filesystem::copy_file(name, std::string("ro/") + name);
  std::string as;
  if (::geteuid() == 0) {
    if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv(1)";
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    // The other user reaches the folder and reads the files; it writes nothing here.
    ASSERT_EQ(std::system("chmod 755 . && chmod 644 ro/*"), 0);
  }
  ASSERT_EQ(::chmod("ro", 0555), 0);
  const int status = std::system(
      ("cd ro && " + as + "'" + KESTROM_BIN + "' -q -o - -d . a.txt >../out.txt 2>../err.txt")
          .c_str());
  ::chmod("ro", 0755);
  EXPECT_EQ(WEXITSTATUS(status), 0) << readfile("err.txt");
  EXPECT_EQ(readfile("err.txt"), "");
  EXPECT_EQ(readfile("out.txt").substr(0, 25), " Processing file: a.txt\r\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("ro"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"BASEWRD1.txt", "BASEWRD2.txt", "BASEWRD3.txt", "a.txt"}));
}

// A FIFO or a device never makes a run wait or read without end: it is refused by name.
TEST_F(CliTest, InputsThatAreNotRegularFilesAreRefused) {
  ASSERT_EQ(std::system("mkfifo fifo && mkdir zero && ln -s /dev/zero zero/BASEWRD1.txt"), 0);
  Outcome o = kestrom("-q --yes -o out_kestrom.txt fifo a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "kestrom: fifo: not a regular file\n");
  EXPECT_TRUE(exists("out_kestrom.txt"));

  o = kestrom("-q -d zero -n 1 -o out2 a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "kestrom: zero/BASEWRD1.txt cannot be read: not a regular file, cannot run\n");

  o = kestrom("-q --stop fifo -o out3 a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "kestrom: Stop list fifo cannot be read: not a regular file, cannot run\n");
  EXPECT_FALSE(exists("out3"));
}

// Starts kestrom with args (words split at blanks), output discarded, and kills it with SIGKILL
// after delay.
void killafter(const std::string& args, std::chrono::microseconds delay) {
  const pid_t pid = testing_support::startprogram(KESTROM_BIN, args);
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(delay);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// SIGKILL at any moment of a list update or a move leaves each list as it was or complete,
// never cut short, and every family in the source, the target or both.
TEST_F(CliTest, KillAtAnyMomentLeavesEachListOldOrNew) {
  std::string text;
  for (int k = 1; k <= 3; ++k) {
    std::string list;
    for (int i = 0; i < 20000; ++i) {
      char word[32];
      std::snprintf(word, sizeof word, "w%dx%d", k, i);
      list.append(word).append(" ").append(std::to_string(i % 7)).append("\r\n\t");
      list.append(word).append("s 1\r\n");
      if (i % 3 == 0) text.append(word).append(i % 10 == 0 ? "\r\n" : " ");
    }
    writefile("BASEWRD" + std::to_string(k) + ".txt", list);
  }
  writefile("big.txt", text);
  struct Command {
    const char* args;
    std::vector<std::string> files;  // the first is the source of a move, the last its target
  };
  const Command commands[] = {
      {"-q --yes -d . --update -o out_kestrom.txt big.txt",
       {"BASEWRD1.txt", "BASEWRD2.txt", "BASEWRD3.txt"}},
      {"move-copy -q --yes --greater --number 3 --to moved", {"BASEWRD1.txt", "moved.txt"}},
  };
  const int kKills = 16;
  for (const Command& c : commands) {
    SCOPED_TRACE(c.args);
    std::map<std::string, std::string> before, after;
    for (const std::string& f : c.files) before[f] = exists(f) ? readfile(f) : "(none)";
    // The files as before, and nothing of a killed change for the next command to complete.
    auto restore = [&] {
      for (const auto& [f, bytes] : before)
        bytes == "(none)" ? (void)std::filesystem::remove(f) : writefile(f, bytes);
      for (const auto& entry : std::filesystem::directory_iterator("."))
        if (common::isworkingname(entry.path().filename().string()))
          std::filesystem::remove(entry.path());
    };
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(kestrom(c.args).status, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    for (const std::string& f : c.files) after[f] = readfile(f);
    for (int i = 0; i < kKills; ++i) {
      restore();
      killafter(c.args, whole * i / kKills);
      std::vector<bool> changed;
      for (const std::string& f : c.files) {
        const std::string now = exists(f) ? readfile(f) : "(none)";
        EXPECT_TRUE(now == before[f] || now == after[f])
            << f << " cut short, kill " << i << ": " << now.size() << " bytes, old "
            << before[f].size() << ", new " << after[f].size();
        changed.push_back(now != before[f]);
      }
      // A moved family has left the source only once the target holds it.
      if (c.files.back() == "moved.txt") {
        EXPECT_TRUE(!changed.front() || changed.back()) << "families lost, kill " << i;
      }
    }
    restore();
  }
}

TEST_F(CliTest, BadUsageExitsWithTwo) {
  for (const char* args : {"--sort sideways a.txt", "--zero a.txt", "--off 4 a.txt",
                           "--yes --no a.txt", "--lists x a.txt", "--frobnicate a.txt"}) {
    SCOPED_TRACE(args);
    Outcome o = kestrom(args);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err, "");
  }
  Outcome help = kestrom("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* caption : {"\"Number of Baseword Files\"", "\"BatchFiles\"", "\"List Others\"",
                              "\"Update BaseWords\"", "\"Mark Texts\""})
    EXPECT_NE(testing_support::joinedwords(help.out).find(caption), std::string::npos) << caption;
  EXPECT_EQ(kestrom("--version").out, "kestrom 1.29\n");
}

TEST_F(CliTest, ListEditingSubcommands) {
  writefile("BASEWRD1.txt", "cat\r\n\tcats 2\r\ndog 5\r\n");
  Outcome o = kestrom("move-copy --yes --greater --number 4 --to big");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find(" Wrote 1 families out of 2 to file "), std::string::npos);
  EXPECT_EQ(readfile("big.txt"), "dog 5\r\n");
  EXPECT_EQ(readfile("BASEWRD1.txt"), "cat\r\n\tcats 2\r\n");

  o = kestrom("headwords -q --yes --to heads");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(readfile("heads.txt"), "CAT\r\n");

  EXPECT_EQ(kestrom("move-copy --from nothing").status, 1);
  EXPECT_EQ(kestrom("move-copy --yes --to no/such/dir/x").status, 1);
  EXPECT_EQ(kestrom("move-copy --greater --less").status, 2);
  EXPECT_EQ(kestrom("headwords --bogus").status, 2);
}

// A --number that is not a count from 0 to 2147483647 is bad usage: the command says which and
// why, and reads and writes nothing.
TEST_F(CliTest, MoveCopyNumberThatIsNotACountIsBadUsage) {
  writefile("BASEWRD1.txt", "cat\r\n\tcats 2\r\ndog 5\r\n");
  const std::string before = readfile("BASEWRD1.txt");
  for (const char* number : {"99999999999", "2147483648", "abc", "\"\"", "-1", "\" 5\""}) {
    SCOPED_TRACE(number);
    const Outcome o = kestrom(std::string("move-copy --yes --equal --number ") + number);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("is not a count: give a whole number from 0 to 2147483647"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(readfile("BASEWRD1.txt"), before);
    EXPECT_FALSE(exists("basewrd4.txt"));
  }
  EXPECT_NE(kestrom("move-copy --yes --number 99999999999").err.find("\"99999999999\""),
            std::string::npos);
  EXPECT_EQ(kestrom("move-copy -q --yes --equal --number 2147483647").status, 0);
  EXPECT_EQ(readfile("BASEWRD1.txt"), before);
}

// Every file of the current directory but the runner's own, with its bytes and time of change.
std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> snapshot() {
  std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("program.", 0) == 0) continue;
    files[name] = {readfile(name), entry.last_write_time()};
  }
  return files;
}

TEST_F(CliTest, ListEditingAsksFirstAndChangesNothingUnlessAnsweredYes) {
  struct Case {
    const char* args;
    int status;
    std::vector<std::string> out;  // lines expected in stdout, in this order
    std::vector<std::string> err;  // lines expected in stderr, in this order
  };
  const std::string moveq = "Move 2 of 3 families from ";
  const Case cases[] = {
      {"move-copy --less --number 10 --to big",
       1,
       {" Cancelled, no file changed"},
       {moveq, "  CAT 0 (family 2)", "  DOG 5", "BASEWRD1.txt is rewritten without them.", "Go on?",
        "kestrom: cancelled, no file changed"}},
      // A question that --no answers is not shown.
      {"move-copy --no --less --number 10 --to big --replace --copy",
       1,
       {},
       {"kestrom: cancelled, no file changed"}},
      {"--no move-copy --less --number 10", 1, {}, {"kestrom: cancelled, no file changed"}},
      {"headwords --to heads",
       1,
       {},
       {"Append 3 headwords of ", "  CAT", "  DOG", "  EEL",
        "kestrom: cancelled, no file changed"}},
      {"headwords -q --no", 1, {}, {"kestrom: cancelled, no file changed"}},
      {"move-copy --dry-run --less --number 10 --to big",
       0,
       {" Dry run, no file changed:", " " + moveq, " CAT 0 (family 2)", " DOG 5",
        "BASEWRD1.txt is rewritten without them."},
       {}},
      {"move-copy -q --dry-run --family-totals --greater --number 4 --copy",
       0,
       {" Dry run, no file changed:", " Copy 2 of 3 families from ", " DOG 5", " EEL 12",
        "BASEWRD1.txt stays as it is."},
       {}},
      {"headwords --dry-run --from basewrd1 --to heads",
       0,
       {" Dry run, no file changed:", " Append 3 headwords of ", " CAT", " DOG", " EEL"},
       {}},
      {"move-copy --dry-run --yes", 2, {}, {}},
      {"headwords --yes --no", 2, {}, {}},
  };
  const std::string source = "cat\r\n\tcats 2\r\ndog 5\r\neel 12\r\n";
  writefile("BASEWRD1.txt", source);
  writefile("big.txt", "OLD 1\r\n");
  // Times in the past, so that a file written again would show a new time.
  for (const auto& entry : std::filesystem::directory_iterator("."))
    std::filesystem::last_write_time(
        entry.path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  const auto before = snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome o = kestrom(c.args);
    EXPECT_EQ(o.status, c.status) << o.err;
    if (c.status == 0) {
      EXPECT_EQ(o.err, "");
    }
    for (const auto& [expected, got] : {std::pair{&c.out, &o.out}, std::pair{&c.err, &o.err}}) {
      std::size_t at = 0;
      for (const std::string& line : *expected) {
        at = got->find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " in\n" << *got;
      }
    }
    EXPECT_TRUE(snapshot() == before);
  }

  // OK does today's change.
  const Outcome o = kestrom("move-copy --yes --less --number 10 --to big");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(readfile("big.txt"), "OLD 1\r\ncat\r\n\tcats 2\r\ndog 5\r\n");
  EXPECT_EQ(readfile("BASEWRD1.txt"), "eel 12\r\n");
  EXPECT_EQ(kestrom("headwords --yes --to heads").status, 0);
  EXPECT_EQ(readfile("heads.txt"), "EEL\r\n");
}

TEST_F(CliTest, EncodingOptionAndTerminalText) {
  writefile("caf\xC3\xA9.txt", "The caf\xC3\xA9 owner\r\n");
  EXPECT_EQ(kestrom("--encoding latin1 -o out_kestrom.txt a.txt").status, 2);
  EXPECT_EQ(kestrom("-q --encoding windows-1252 -o out_kestrom.txt caf\xC3\xA9.txt").status, 0);
  EXPECT_NE(readfile("out_kestrom.txt").find("CAF\xC9 "), std::string::npos);
  // In the C locale and in a UTF-8 one the log reaches the terminal in UTF-8.
  const Outcome o = testing_support::runprogram(
      "env", "LC_ALL=C '" + std::string(KESTROM_BIN) +
                 "' --yes --encoding utf-8 -o out_kestrom.txt caf\xC3\xA9.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find(" Processing file: caf\xC3\xA9.txt\n"), std::string::npos) << o.out;
  EXPECT_NE(readfile("out_kestrom.txt").find("CAF\xC3\x89 "), std::string::npos);
}

}  // namespace
