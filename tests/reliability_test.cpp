// Both command lines under faults from outside: commands that run at once, outputs that would
// replace a file the run reads, a failure after a list update, outputs that are pipes or devices,
// links planted at staging names, exhausted memory and what a killed run leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/staged_file.h"
#include "test_support.h"

namespace {

using testing_support::exists;
using testing_support::Outcome;
using testing_support::readfile;
using testing_support::startprogram;
using testing_support::writefile;

Outcome kestrom(const std::string& args) { return testing_support::runprogram(KESTROM_BIN, args); }
Outcome words(const std::string& args) { return testing_support::runprogram(WORDS_BIN, args); }
// A shell command line, in which $K stands for kestrom and $W for words.
Outcome shell(const std::string& command) {
  return testing_support::runprogram("env", "K='" + std::string(KESTROM_BIN) + "' W='" +
                                                std::string(WORDS_BIN) + "' sh -c '" + command +
                                                "'");
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The names in folder that a writer stages or works in: its hidden staging and backup files, the
// journal of a change of lists, "*.dvp".
std::vector<std::string> leftovers(const std::string& folder = ".") {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (common::isworkingname(name) || name.ends_with(".dvp")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Every file of folder (not its subfolders) with its bytes; a symbolic link as "-> TARGET".
std::map<std::string, std::string> snapshot(const std::string& folder = ".") {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("program.")) continue;
    if (entry.is_symlink())
      files[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    else if (entry.is_regular_file())
      files[name] = readfile(entry.path().string());
  }
  return files;
}

// Base word files BASEWRD1.txt to BASEWRD3.txt in folder, families enough that rewriting one
// takes a while, and a text that meets a third of their words.
void writelargelists(const std::string& folder, int families) {
  std::string text;
  for (int k = 1; k <= 3; ++k) {
    std::string list;
    for (int i = 0; i < families; ++i) {
      char word[32];
      std::snprintf(word, sizeof word, "w%dx%d", k, i);
      list.append(word).append(" ").append(std::to_string(i % 7)).append("\r\n\t");
      list.append(word).append("s 1\r\n");
      if (i % 3 == 0) text.append(word).append(i % 10 == 0 ? "\r\n" : " ");
    }
    writefile(folder + "BASEWRD" + std::to_string(k) + ".txt", list);
  }
  writefile(folder + "big.txt", text);
}

// The headwords of a base word file, in order.
std::vector<std::string> headwords(const std::string& list) {
  std::vector<std::string> heads;
  std::istringstream lines(list);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != '\t') heads.push_back(line.substr(0, line.find(' ')));
  return heads;
}

int exitstatus(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A process number that no process has: one that has ended and been waited for.
pid_t deadpid() {
  const pid_t pid = startprogram("/bin/true", "");
  exitstatus(pid);
  return pid;
}

// ---------------------------------------------------------------------------------------------
// Commands at once

// While another command holds the folder of the lists, a command that would change them is
// refused at once and changes nothing; one that only reads them runs.
TEST(ConcurrentCommandsTest, ListFolderHeldByAnotherCommandIsRefused) {
  testing_support::ScratchDir dir;
  std::filesystem::create_directories("lists");
  std::filesystem::create_directories("work");
  writefile("lists/BASEWRD1.txt", "CAT 2\r\n\tCATS 1\r\nDOG 5\r\n");
  writefile("lists/BASEWRD2.txt", "SAT 0\r\n");
  writefile("lists/BASEWRD3.txt", "MAT 0\r\n");
  writefile("work/a.txt", "The cat sat on the mat.\r\n");
  struct Case {
    const char* command;  // run while flock(1) holds the folder "lists"
    int status;
  };
  const Case cases[] = {
      {"cd work && exec $K -q --yes -d ../lists --update -o out_kestrom.txt a.txt", 1},
      {"exec $K move-copy -q --yes -d lists --greater --number 1 --to moved", 1},
      {"exec $K headwords -q --yes -d lists --to heads", 1},
      {"cd work && exec $K -q --yes -d ../lists -o out_kestrom.txt a.txt", 0},
  };
  const auto before = snapshot("lists");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const Outcome o = shell(std::string("flock lists sh -c \"") + c.command + "\"");
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_EQ(snapshot("lists"), before);
    if (c.status == 1) {
      EXPECT_TRUE(contains(o.err, "Another kestrom command is using the folder ")) << o.err;
      EXPECT_TRUE(contains(o.err, "lists/ and its base word files")) << o.err;
      EXPECT_FALSE(exists("work/out_kestrom.txt"));
    }
    std::filesystem::remove("work/out_kestrom.txt");
  }
  // Once the folder is free, each does its work.
  EXPECT_EQ(
      shell("cd work && exec $K -q --yes -d ../lists --update -o out_kestrom.txt a.txt").status, 0);
  EXPECT_EQ(readfile("lists/BASEWRD1.txt"), "CAT 3\r\n\tCATS 1\r\nDOG 5\r\n");
  EXPECT_EQ(kestrom("move-copy -q --yes -d lists --greater --number 1 --to moved").status, 0);
  EXPECT_EQ(readfile("lists/moved.txt"), "CAT 3\r\n\tCATS 1\r\nDOG 5\r\n");
}

// The fault of the design: an update and a move-copy in one folder at the same time. The
// move-copy is refused while the update is at work, and the lists come out as the update alone
// makes them: no NUL bytes, every family once.
TEST(ConcurrentCommandsTest, UpdateAndMoveCopyAtOnceKeepEveryFamilyOnce) {
  testing_support::ScratchDir dir;
  std::filesystem::create_directories("ref");
  writelargelists("ref/", 20000);
  const std::map<std::string, std::string> original = snapshot("ref");
  ASSERT_EQ(shell("cd ref && exec $K -q --yes -d . -o out_kestrom.txt --update big.txt").status, 0);
  const std::string expected = readfile("ref/BASEWRD1.txt");
  bool caught = false;
  for (int attempt = 0; attempt < 10 && !caught; ++attempt) {
    for (const auto& [name, bytes] : original) writefile(name, bytes);
    std::filesystem::remove("moved.txt");
    const pid_t update =
        startprogram(KESTROM_BIN, "-q --yes -d . -o out_kestrom.txt --update big.txt");
    ASSERT_GT(update, 0);
    // The update has begun rewriting the lists once its staging file is there.
    auto staging = [] {
      for (const std::string& name : leftovers())
        if (name.starts_with(".BASEWRD1.txt.") && name.ends_with(".staging")) return true;
      return false;
    };
    int status = 0;
    while (!staging() && ::waitpid(update, &status, WNOHANG) == 0) {
    }
    if (staging()) {
      caught = true;
      const Outcome move = kestrom("move-copy -q --yes --greater --number 3 --to moved");
      EXPECT_EQ(move.status, 1);
      EXPECT_TRUE(contains(move.err, "Another kestrom command is using the folder")) << move.err;
      EXPECT_EQ(exitstatus(update), 0);
    } else {
      ASSERT_TRUE(WIFEXITED(status));
    }
    const std::string list = readfile("BASEWRD1.txt");
    EXPECT_EQ(list.find('\0'), std::string::npos);
    std::vector<std::string> heads = headwords(list);
    if (exists("moved.txt")) {
      const std::vector<std::string> moved = headwords(readfile("moved.txt"));
      heads.insert(heads.end(), moved.begin(), moved.end());
    }
    std::sort(heads.begin(), heads.end());
    EXPECT_EQ(std::adjacent_find(heads.begin(), heads.end()), heads.end());
    EXPECT_EQ(heads.size(), 20000u);
    if (caught) {
      EXPECT_TRUE(list == expected) << "the lists are not the update's alone";
      EXPECT_FALSE(exists("moved.txt"));
    }
  }
  EXPECT_TRUE(caught) << "the update was never seen at work";
}

// ---------------------------------------------------------------------------------------------
// Outputs and inputs

class OutputTargetsTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir dir;
  void SetUp() override {
    testing_support::writeownwordlists();
    writefile("a.txt", "The cat sat.\r\n");
    writefile("b.txt", "A dog.\r\n");
    writefile("stop.txt", "A\r\n");
    writefile("names.txt", "TOM\r\n");
    std::string classes;
    for (char c = 'A'; c <= 'Z'; ++c) classes += std::string(1, c) + " 2\r\n";
    for (char c = 'a'; c <= 'z'; ++c) classes += std::string(1, c) + " 2\r\n";
    writefile("kestrom.txt", classes);
    writefile("talvik.txt", classes);
  }
};

// No output of a run (results, reports, the overview, marked copies) may replace a file the run
// reads (texts, base word files, supplementary lists, the stop list, the class file) or another
// output, under whatever name. The command is refused before a text is read; a marked copy that
// would replace one leaves its text unmarked.
TEST_F(OutputTargetsTest, OutputsOverFilesTheRunReadsAreRefusedBeforeReading) {
  struct Case {
    const char* setup;  // shell commands run first
    const char* command;
    const char* kept;  // a file that must stay as it was ("" for none)
    const char* message;
    bool runs;               // the run goes on, writing its results
    const char* made = "";   // a file the run writes ("" for none)
    const char* holds = "";  // what it holds
  };
  const Case cases[] = {
      {"", "$K -q --yes -d . -o out_kestrom.txt --csv BASEWRD1.txt a.txt", "BASEWRD1.txt",
       "kestrom: The CSV report BASEWRD1.txt is a file the run reads, cannot run", false},
      {"", "$K -q --yes -d . -o out_kestrom.txt --stop stop.txt --html stop.txt a.txt", "stop.txt",
       "kestrom: The HTML report stop.txt is a file the run reads, cannot run", false},
      {"", "$K -q --yes -d . -o out_kestrom.txt --json kestrom.txt a.txt", "kestrom.txt",
       "kestrom: The JSON report kestrom.txt is a file the run reads, cannot run", false},
      {"", "$K -q --yes -d . -o out_kestrom.txt --supplement names.txt --overview names.txt a.txt",
       "names.txt", "kestrom: The overview names.txt is a file the run reads, cannot run", false},
      {"", "$K -q --yes -d . -o out_kestrom.txt --json ./BASEWRD2.txt a.txt", "BASEWRD2.txt",
       "kestrom: The JSON report ./BASEWRD2.txt is a file the run reads", false},
      {"ln -s BASEWRD3.txt link.csv", "$K -q --yes -d . -o out_kestrom.txt --csv link.csv a.txt",
       "BASEWRD3.txt", "kestrom: The CSV report link.csv is a file the run reads", false},
      {"ln kestrom.txt hard.html", "$K -q --yes -d . -o out_kestrom.txt --html hard.html a.txt",
       "kestrom.txt", "kestrom: The HTML report hard.html is a file the run reads", false},
      {"cp b.txt r_a.csv", "$K -q --yes -d . --batch --csv r.csv a.txt r_a.csv", "r_a.csv",
       "kestrom: The CSV report r_a.csv is a file the run reads", false},
      {"", "$K -q --yes -d . -o out_kestrom.txt --json out_kestrom.txt a.txt", "",
       "kestrom: The JSON report out_kestrom.txt is also the results file, cannot run", false},
      {"", "$K -q --yes -d . -o out_kestrom.txt --json r.json --csv ./r.json a.txt", "",
       "kestrom: The CSV report ./r.json is also the JSON report, cannot run", false},
      {"", "$K -q --yes -d . -o out_kestrom.txt --mark --json a.mrk a.txt", "",
       "kestrom: The JSON report a.mrk is also the marked copy of a.txt, cannot run", false},
      {"cp stop.txt b.mrk", "$K -q --yes -d . -o out_kestrom.txt --stop b.mrk --mark b.txt",
       "b.mrk", "kestrom: File b.mrk is a file the run reads, b.txt not marked", true},
      // Two texts of one stem: the first is marked, the second would replace its marked copy.
      {"cp a.txt c.txt; cp b.txt c.doc",
       "$K -q --yes -d . -o out_kestrom.txt --mark --overwrite c.txt c.doc", "",
       "kestrom: File c.mrk is also the marked copy of c.txt, c.doc not marked", true, "c.mrk",
       "The cat<!> sat<!>."},
      {"cp a.txt c.txt; cp b.txt c.doc", "$K -q --yes -d . --batch --mark --overwrite c.txt c.doc",
       "", "kestrom: File c.mrk is also the marked copy of c.txt, c.doc not marked", false, "c.mrk",
       "The cat<!> sat<!>."},
      {"", "$W -q --yes -o out_result.txt --json talvik.txt a.txt", "talvik.txt",
       "words: cannot write talvik.txt: it is the class file", false},
      {"ln -s talvik.txt t.json", "$W -q --yes -o out_result.txt --json t.json a.txt", "talvik.txt",
       "words: cannot write t.json: it is the class file", false},
      {"", "$W -q --yes -o out_result.txt --json out_result.txt a.txt", "",
       "words: cannot write out_result.txt: it is the results file", false},
      // The results file over the class file, by its name or a link to it.
      {"", "$W -q --yes -o talvik.txt a.txt", "talvik.txt",
       "words: cannot write talvik.txt: it is the class file", false},
      {"ln -s talvik.txt t.txt", "$W -q --yes -o t.txt --csv a.txt", "talvik.txt",
       "words: cannot write t.txt: it is the class file", false},
      // The class file's name where there is none yet, in any letter case: every later run
      // would read the output as its class file.
      {"rm -f kestrom.txt", "$K -q --yes -d . -o KESTROM.TXT a.txt", "",
       "kestrom: Output KESTROM.TXT would be the class file kestrom.txt of the start-up folder, "
       "cannot run",
       false},
      {"rm -f kestrom.txt", "$K -q --yes -d . -o out_kestrom.txt --csv ./kestrom.txt a.txt", "",
       "kestrom: Output ./kestrom.txt would be the class file", false},
      {"rm -f talvik.txt", "$W -q --yes -o Talvik.txt a.txt", "",
       "words: cannot write Talvik.txt: it is the class file", false},
      {"rm -f talvik.txt", "$W -q --yes -o out_result.txt --json talvik.txt a.txt", "",
       "words: cannot write talvik.txt: it is the class file", false},
      // Names of the programs' own working files.
      {"", "$K -q --yes -d . --update -o .kestrom-commit.journal a.txt", "BASEWRD1.txt",
       "kestrom: Output .kestrom-commit.journal has a name kept for the programs' own working "
       "files, cannot run",
       false},
      {"", "$K -q --yes -d . -o out_kestrom.txt --json .r.json.kestrom-77-Ab12Cd.staging a.txt", "",
       "kestrom: Output .r.json.kestrom-77-Ab12Cd.staging has a name kept", false},
      {"", "$W -q --yes -o .out.txt.words-77-Ab12Cd.staging a.txt", "",
       "words: cannot write .out.txt.words-77-Ab12Cd.staging: the name is kept", false},
      {"", "$W -q --yes -o out_result.txt --json .w.json.kestrom-77-Ab12Cd.backup a.txt", "",
       "words: cannot write .w.json.kestrom-77-Ab12Cd.backup: the name is kept", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_EQ(std::system(c.setup), 0);
    const std::string kept = *c.kept ? readfile(c.kept) : "";
    const Outcome o = shell(c.command);
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.err, c.message)) << o.err;
    if (*c.kept) {
      EXPECT_EQ(readfile(c.kept), kept);
    }
    if (*c.made) {
      EXPECT_TRUE(contains(readfile(c.made), c.holds)) << readfile(c.made);
    }
    EXPECT_EQ(exists("out_kestrom.txt"), c.runs);
    EXPECT_FALSE(exists("out_result.txt"));
    for (const char* output : {"r.json", "a.mrk", "a_kestrom.txt", "r_r_a.csv"})
      EXPECT_FALSE(exists(output)) << output;
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    std::system(
        "rm -f out_kestrom.txt link.csv hard.html r_a.csv r_a_kestrom.txt b.mrk t.json c.* t.txt");
  }
}

// A report to "-" goes to standard output, which then carries nothing else; a report to a FIFO,
// a device or a link to one is written into it, and the name stays what it was. A CSV read by a
// program there has no byte-order mark; a CSV file keeps it for spreadsheets.
TEST_F(OutputTargetsTest, ReportsGoToStandardOutputPipesAndDevicesInPlace) {
  struct Case {
    const char* command;
    const char* starts;  // what standard output starts with
  };
  const Case tostdout[] = {
      {"$K -q --yes -d . -o out_kestrom.txt --json - a.txt", "{"},
      {"$K --yes -d . -o out_kestrom.txt --json - a.txt", "{"},
      {"$K --yes -d . -o out_kestrom.txt --csv - a.txt", "word,list,"},
      {"$K --yes -d . -o out_kestrom.txt --html - a.txt", "<!DOCTYPE html>"},
      {"$K --yes -d . -o out_kestrom.txt --overview - a.txt", "file,tokens,"},
      {"$W --yes -o out_result.txt --json - a.txt", "{"},
  };
  for (const Case& c : tostdout) {
    SCOPED_TRACE(c.command);
    const Outcome o = shell(c.command);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.rfind(c.starts, 0), 0u) << o.out;
    if (std::string(c.starts) == "{") {
      EXPECT_TRUE(nlohmann::json::accept(o.out)) << o.out;
    }
    EXPECT_FALSE(exists("-"));
    EXPECT_TRUE(exists("out_kestrom.txt") || exists("out_result.txt"));
    std::system("rm -f out_kestrom.txt out_result.txt");
  }
  EXPECT_EQ(kestrom("-q --yes -d . --batch --json - a.txt b.txt").status, 1);

  ASSERT_EQ(std::system("ln -s /dev/null sink.csv"), 0);
  EXPECT_EQ(kestrom("-q --yes -d . -o out_kestrom.txt --csv sink.csv a.txt").status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink("sink.csv"));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

  const Case topipe[] = {
      {"$K -q --yes -d . -o out_kestrom.txt --json pipe a.txt", "{"},
      {"$W -q --yes -o out_result.txt --json pipe a.txt", "{"},
      {"$K -q --yes -d . -o out_kestrom.txt --overview pipe a.txt", "file,tokens,"},
      {"$K -q --yes -d . -o out_kestrom.txt --csv pipe a.txt", "word,list,"},
  };
  for (const Case& c : topipe) {
    SCOPED_TRACE(c.command);
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    // Open for reading first, so that the writer finds a reader; the report is far smaller
    // than the pipe's buffer.
    const int fd = ::open("pipe", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const Outcome o = shell(c.command);
    EXPECT_EQ(o.status, 0) << o.err;
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    ::close(fd);
    EXPECT_EQ(got.rfind(c.starts, 0), 0u) << got;
    struct stat st;
    ASSERT_EQ(::lstat("pipe", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    std::filesystem::remove("pipe");
  }
}

// ---------------------------------------------------------------------------------------------
// A failed run after a list update

// A run with --update that fails later (a marked copy or the results cannot be written) leaves
// every list as it was, so the same run once mended counts its texts once: THE 155 becomes 310,
// never 465.
TEST(FailedRunTest, FailureAfterAnUpdateLeavesTheListsAsTheyWere) {
  testing_support::ScratchDir dir;
  struct Case {
    const char* obstacle;  // shell commands that make the run fail
    const char* prefix;    // shell commands before the run
    const char* options;
  };
  const Case cases[] = {
      {"mkdir a.mrk", "", "--mark"},
      {"mkdir out_kestrom.txt && touch out_kestrom.txt/keep", "", ""},
      {"", "ulimit -f 1;", "--json r.json"},
  };
  std::string text;
  for (int i = 0; i < 155; ++i) text += "the ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.obstacle + std::string(" ") + c.prefix);
    writefile("BASEWRD1.txt", "THE 155\r\n");
    writefile("BASEWRD2.txt", "CAT 0\r\n");
    writefile("BASEWRD3.txt", "DOG 0\r\n");
    writefile("a.txt", text + "cat\r\n");
    const auto before = snapshot();
    ASSERT_EQ(std::system(c.obstacle), 0);
    const std::string run =
        std::string("$K -q --yes -d . --update ") + c.options + " -o out_kestrom.txt a.txt";
    const Outcome o = shell(c.prefix + std::string(" ") + run);
    EXPECT_EQ(o.status, 1);
    for (const char* list : {"BASEWRD1.txt", "BASEWRD2.txt", "BASEWRD3.txt"})
      EXPECT_EQ(readfile(list), before.at(list)) << list;
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    std::system("rm -rf a.mrk out_kestrom.txt r.json");
    const Outcome again = shell(run);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(readfile("BASEWRD1.txt"), "THE 310\r\n");
    EXPECT_EQ(readfile("BASEWRD2.txt"), "CAT 1\r\n");
    std::system("rm -rf a.mrk out_kestrom.txt r.json");
  }
}

// ---------------------------------------------------------------------------------------------
// Staging files

// A symbolic link planted where a writer stages a file is never written through: the file it
// points to stays as it was, and the output is written all the same.
TEST(StagingTest, LinksPlantedAtStagingNamesAreNotFollowed) {
  testing_support::ScratchDir dir;
  struct Case {
    std::vector<std::string> plants;  // names made links to victim.txt
    const char* command;
    const char* output;
  };
  // words named its staging file after its process number: links for the next few hundred.
  std::vector<std::string> wordsplants, jsonplants;
  int last = 0;
  if (std::FILE* f = std::fopen("/proc/sys/kernel/ns_last_pid", "r")) {
    if (std::fscanf(f, "%d", &last) != 1) last = 0;
    std::fclose(f);
  }
  for (int pid = last + 1; pid <= last + 400; ++pid) {
    wordsplants.push_back("out_result.txt.tmp-" + std::to_string(pid));
    jsonplants.push_back("w.json.tmp-" + std::to_string(pid));
  }
  const Case cases[] = {
      {{"out_kestrom.txt.part"}, "$K -q --yes -d . -o out_kestrom.txt a.txt", "out_kestrom.txt"},
      {{"r.json.part"}, "$K -q --yes -d . -o out_kestrom.txt --json r.json a.txt", "r.json"},
      {{"ov.csv.part"}, "$K -q --yes -d . -o out_kestrom.txt --overview ov.csv a.txt", "ov.csv"},
      {{"BASEWRD1.tmp"}, "$K -q --yes -d . --update -o out_kestrom.txt a.txt", "BASEWRD1.txt"},
      {{"moved.tmp"}, "$K move-copy -q --yes --greater --number 0 --to moved", "moved.txt"},
      {{"heads.tmp"}, "$K headwords -q --yes --to heads", "heads.txt"},
      {wordsplants, "$W -q --yes -o out_result.txt a.txt", "out_result.txt"},
      {jsonplants, "$W -q --yes -o out_result.txt --json w.json a.txt", "w.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    testing_support::writeownwordlists();
    writefile("BASEWRD1.txt", "THE 1\r\n");
    writefile("a.txt", "The cat sat.\r\n");
    writefile("victim.txt", "precious");
    for (const std::string& name : c.plants) std::filesystem::create_symlink("victim.txt", name);
    const Outcome o = shell(c.command);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(readfile("victim.txt"), "precious");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(c.output)));
    EXPECT_NE(readfile(c.output), "precious");
    for (const std::string& name : c.plants) std::filesystem::remove(name);
    std::system("rm -f out_kestrom.txt out_result.txt r.json ov.csv moved.txt heads.txt w.json");
  }
}

// What a killed run left by the staging rule is removed by the next run that writes in that
// folder, which says so, and its folder of work files by the next run; a staging file whose
// writer still runs is left alone, and files under the work files' names of old are the user's.
TEST(StagingTest, StagingFilesOfAKilledRunAreRemovedByTheNext) {
  testing_support::ScratchDir dir;
  testing_support::writeownwordlists();
  writefile("a.txt", "The cat sat.\r\n");
  const std::string dead = std::to_string(deadpid());
  const std::vector<std::string> stale = {".out_kestrom.txt.kestrom-" + dead + "-Ab12Cd.staging",
                                          ".r.json.kestrom-" + dead + "-xY34zW.staging",
                                          ".BASEWRD1.txt.kestrom-" + dead + "-xY34zW.backup"};
  for (const std::string& name : stale) writefile(name, "left by a killed run");
  for (const char* name : {"temp$$$.dvp", "tree.dvp"}) writefile(name, "the user's");
  // The work folder of a killed run in the temporary folder the commands use.
  std::filesystem::create_directory("tmp");
  const std::string tmp = std::filesystem::absolute("tmp").string();
  const std::string work = tmp + "/.work.kestrom-" + dead + "-Wk56Rt.work";
  std::filesystem::create_directory(work);
  writefile(work + "/tree.dvp", "left by a killed run");
  const char* oldtmp = std::getenv("TMPDIR");
  const std::string kepttmp = oldtmp != nullptr ? oldtmp : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);
  std::filesystem::create_directories("w");
  const std::string wordsstale = "w/.out_result.txt.words-" + dead + "-q1W2e3.staging";
  writefile(wordsstale, "left by a killed run");
  // A writer at work: this process, holding its staging file's lock.
  const std::string live =
      ".out_kestrom.txt.kestrom-" + std::to_string(::getpid()) + "-Live00.staging";
  writefile(live, "at work");
  const int fd = ::open(live.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  const Outcome o = kestrom("--yes -d . --update --json r.json -o out_kestrom.txt a.txt");
  if (oldtmp != nullptr)
    ::setenv("TMPDIR", kepttmp.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_FALSE(std::filesystem::exists(work));
  EXPECT_TRUE(std::filesystem::is_empty("tmp"));
  for (const char* name : {"temp$$$.dvp", "tree.dvp"}) EXPECT_EQ(readfile(name), "the user's");
  for (const std::string& name : stale) {
    EXPECT_FALSE(exists(name)) << name;
    EXPECT_TRUE(contains(o.out, name + ", left by a command that did not finish"))
        << name << " in\n"
        << o.out;
  }
  EXPECT_TRUE(exists(wordsstale));
  EXPECT_EQ(readfile(live), "at work");
  const Outcome w = words("--yes -o w/out_result.txt a.txt");
  EXPECT_EQ(w.status, 0) << w.err;
  EXPECT_FALSE(exists(wordsstale));
  EXPECT_TRUE(contains(w.out, "Removed " + wordsstale + ", left by a command that did not finish"))
      << w.out;
  EXPECT_EQ(readfile(live), "at work");
  ::close(fd);
  for (const char* name : {"temp$$$.dvp", "tree.dvp"}) std::filesystem::remove(name);
  EXPECT_EQ(leftovers(), std::vector<std::string>{live});
}

// Files of the user whose names look like working files of old, or of another program, survive
// every command that writes beside them, quiet or not, whatever became of the process their
// number names.
TEST(StagingTest, TheUsersFilesSurviveEveryCommand) {
  testing_support::ScratchDir dir;
  const std::string dead = std::to_string(deadpid());
  const std::vector<std::string> users = {
      "thesis.2023.draft1.part",
      "Holiday.1999.Family.part",
      "out_kestrom.txt." + dead + ".Ab12Cd.part",
      "out_result.txt." + dead + ".q1W2e3.part",
      "notes.tmp",
      "moved.tmp",
      "BASEWRD1.tmp",
      "heads.tmp",
      "out_kestrom.txt.kestrom-" + dead + "-Ab12Cd.staging",
      ".out_kestrom.txt.kestrom-" + dead + "-Ab12Cd.staging.old",
      ".notes.other-" + dead + "-Ab12Cd.staging",
  };
  const char* commands[] = {
      "$K --yes -d . -o out_kestrom.txt a.txt",
      "$K -q --yes -d . --update --mark --json r.json --overview ov.csv -o out_kestrom.txt a.txt",
      "$K -q --yes -d . --batch a.txt",
      "$K move-copy -q --yes --greater --number 0 --to notes",
      "$K move-copy -q --yes --greater --number 0 --to moved",
      "$K headwords -q --yes --to heads",
      "$W -q --yes -o out_result.txt --json w.json a.txt",
      "$W --yes -o out_result.txt a.txt",
  };
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    testing_support::writeownwordlists();
    writefile("BASEWRD1.txt", "THE 1\r\n\tTHEM 2\r\n");
    writefile("a.txt", "The cat sat.\r\n");
    for (const std::string& name : users) writefile(name, "the user's " + name);
    EXPECT_EQ(shell(command).status, 0);
    for (const std::string& name : users) EXPECT_EQ(readfile(name), "the user's " + name) << name;
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }
}

// Outputs named as the lists' staging files once were are outputs like any other: the lists
// stay lists, updated, and the outputs hold the run's results.
TEST(StagingTest, OutputsNamedAsListStagingFilesOnceWereAreOutputs) {
  testing_support::ScratchDir dir;
  const char* commands[] = {
      "$K -q --yes -d . --update -o BASEWRD1.tmp a.txt",
      "$K -q --yes -d . --update -o out_kestrom.txt --json BASEWRD2.tmp --overview BASEWRD3.tmp "
      "a.txt",
  };
  writefile("a.txt", "The cat sat.\r\n");
  testing_support::writeownwordlists();
  ASSERT_EQ(shell("$K -q --yes -d . --update -o out_kestrom.txt a.txt").status, 0);
  const std::map<std::string, std::string> updated = snapshot();
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    testing_support::writeownwordlists();
    EXPECT_EQ(shell(command).status, 0);
    for (int n = 1; n <= 3; ++n) {
      const std::string list = "BASEWRD" + std::to_string(n) + ".txt";
      EXPECT_EQ(readfile(list), updated.at(list)) << list;
      const std::string output = "BASEWRD" + std::to_string(n) + ".tmp";
      if (exists(output)) {
        EXPECT_NE(readfile(output), updated.at(list)) << output;
      }
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    std::system("rm -f BASEWRD?.tmp out_kestrom.txt");
  }
}

// A run killed while it writes a marked copy leaves none or the whole one, never one cut short;
// the next run removes what the killed one staged.
TEST(StagingTest, KilledWhileMarkingLeavesNoMarkedCopyCutShort) {
  testing_support::ScratchDir dir;
  testing_support::writeownwordlists();
  writefile("big.txt", testing_support::distinctwords(100000, 5, 'a'));
  const std::string args = "-q --yes -d . --mark --overwrite -o out_kestrom.txt big.txt";
  ASSERT_EQ(kestrom(args).status, 0);
  const std::string whole = readfile("big.mrk");
  int seen = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::filesystem::remove("big.mrk");
    const pid_t run = startprogram(KESTROM_BIN, args);
    ASSERT_GT(run, 0);
    int status = 0;
    while (!exists("big.mrk") && ::waitpid(run, &status, WNOHANG) == 0) {
    }
    ::kill(run, SIGKILL);
    ::waitpid(run, &status, 0);
    if (!exists("big.mrk")) continue;
    ++seen;
    const std::string marked = readfile("big.mrk");
    EXPECT_TRUE(marked == whole) << "cut short: " << marked.size() << " of " << whole.size();
  }
  EXPECT_GT(seen, 0);
  EXPECT_EQ(kestrom(args).status, 0);
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------------------------
// Exhausted memory

// Under any address-space limit from the least a program starts in to the most its run needs,
// a run either succeeds or ends with "out of memory" and exit status 1, leaving no results, no
// staging file and no temporary file behind.
TEST(MemoryTest, ExhaustedMemoryAtAnyLimitEndsCleanly) {
  testing_support::ScratchDir dir;
  testing_support::writeownwordlists();
  std::string text;
  std::uint32_t seed = 1;
  for (int line = 0; line < 6000; ++line) {
    for (int w = 0; w < 10; ++w) {
      seed = seed * 1103515245u + 12345u;
      for (int k = 0, v = static_cast<int>((seed >> 8) % 30000); k < 6; ++k, v /= 10)
        text += static_cast<char>('a' + v % 10);
      text += ' ';
    }
    text += "\r\n";
  }
  writefile("big.txt", text);
  struct Case {
    const char* binary;
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {KESTROM_BIN, "-q --yes -d . -o out_kestrom.txt big.txt", "kestrom: out of memory\n"},
      {WORDS_BIN, "-q --yes -o out_result.txt big.txt", "words: out of memory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binary);
    int floor = 4096;
    while (floor < 65536 && testing_support::runlimited(c.binary, floor, "--version").status != 0)
      floor += 1024;
    if (floor >= 65536) GTEST_SKIP() << "the program does not start under 64 MB";
    bool done = false;
    for (int kib = floor; kib < floor + 65536 && !done; kib += 256) {
      SCOPED_TRACE(kib);
      const Outcome o = testing_support::runlimited(c.binary, kib, c.args);
      done = o.status == 0;
      if (!done) {
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, c.message);
        EXPECT_FALSE(exists("out_kestrom.txt") || exists("out_result.txt"));
      }
      EXPECT_EQ(leftovers(), std::vector<std::string>{});
      if (HasFailure()) return;
      std::system("rm -f out_kestrom.txt out_result.txt");
    }
    EXPECT_TRUE(done);
  }
}

// A program run under a limit of its address space: either it did not get as far as main (the
// loader could not map the program or its libraries), or what it printed and how it ended.
struct LimitedRun {
  int kib;
  Outcome outcome;
  bool loaded() const {
    // The loader's own "out of memory" comes while it relocates the libraries (poppler's many).
    return !(outcome.status == 127 &&
             (contains(outcome.err, "error while loading shared") ||
              contains(outcome.err, "cannot allocate TLS") ||
              contains(outcome.err, "Fatal glibc error") || outcome.err == "out of memory\n"));
  }
};

// The lowest limit, to 16 KiB, under which binary gets to main (with --version, which changes
// nothing); 0 when it does not under 256 MiB (the sanitizer build reserves far more address
// space than that).
int startlimit(const std::string& binary) {
  const std::string args = "--version";
  constexpr int kStep = 1024, kMost = 262144;
  // Under a limit smaller than its image the kernel kills the program with SIGSEGV as it maps
  // it, before the loader can say anything.
  auto started = [&](int kib) {
    const LimitedRun run{kib, testing_support::runlimited(binary, kib, args)};
    return run.loaded() && run.outcome.signal == 0;
  };
  int kib = 2048;
  while (kib < kMost && !started(kib)) kib += kStep;
  if (kib >= kMost) return 0;
  int low = kib - kStep;
  while (low + 16 < kib) {
    const int mid = (low + kib) / 2 / 16 * 16;
    if (started(mid))
      kib = mid;
    else
      low = mid;
  }
  return kib;
}

// Under every address-space limit from the lowest at which a program gets to main, each command
// either does what it does or says "out of memory" and ends with status 1: never an abort, and
// then with no output, no staging file and no list changed.
TEST(MemoryTest, EveryCommandAtEveryLimitRunsOrSaysOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space limit";
#endif
  testing_support::ScratchDir dir;
  const std::map<std::string, std::string> lists = {
      {"BASEWRD1.txt", "CAT 2\r\n\tCATS 1\r\nDOG 5\r\nEEL 7\r\n"},
      {"BASEWRD2.txt", "SAT 0\r\n"},
      {"BASEWRD3.txt", "MAT 0\r\n"}};
  const auto writelists = [&] {
    for (const auto& [name, bytes] : lists) writefile(name, bytes);
  };
  writelists();
  writefile("a.txt", "The cat sat on the mat; the dog ate an eel.\r\n" +
                         testing_support::distinctwords(4000, 5, 'a'));
  writefile("b.txt", testing_support::distinctwords(3000, 6, 'b'));
  struct Case {
    const char* binary;
    const char* args;
    std::vector<std::string> outputs;  // files and folders left only by a run that succeeds
  };
  const Case cases[] = {
      {KESTROM_BIN, "--help", {}},
      {KESTROM_BIN, "lists", {}},
      {KESTROM_BIN,
       "-q --yes -d . -o out_kestrom.txt --html r.html --json r.json --csv r.csv a.txt b.txt",
       {"out_kestrom.txt", "r.html", "r.json", "r.csv"}},
      {KESTROM_BIN, "--yes --list-set ngsl -o out_kestrom.txt --json - a.txt", {"out_kestrom.txt"}},
      {KESTROM_BIN,
       "-q --yes --list-set ngsl --batch -o batch --overview all.html a.txt b.txt",
       {"batch", "all.html"}},
      {KESTROM_BIN, "-q --yes -d . --update -o out_kestrom.txt a.txt", {"out_kestrom.txt"}},
      {KESTROM_BIN, "move-copy -q --yes --greater --number 3 --to moved", {"moved.txt"}},
      {WORDS_BIN, "--help", {}},
      {WORDS_BIN,
       "--yes -o out_result.txt --alpha --csv --json w.json a.txt b.txt",
       {"out_result.txt", "w.json"}},
      {WORDS_BIN, "--yes -o out_result.txt --json - a.txt", {"out_result.txt"}},
#ifdef KESTROM_GUI_BIN
      // The windows' start, as far as their help: Qt, its platform plugin and the window's
      // arguments.
      {KESTROM_GUI_BIN, "--help", {}},
      {WORDS_GUI_BIN, "--help", {}},
#endif
  };
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  for (const Case& c : cases) {
    std::string program = std::filesystem::path(c.binary).filename().string();
    if (program.ends_with("-gui")) program.resize(program.size() - 4);
    SCOPED_TRACE(program + " " + c.args);
    const int start = startlimit(c.binary);
    if (start == 0) GTEST_SKIP() << "the programs do not start under 256 MiB";
    // Fine steps where the runtime, the static objects and the command line take their memory;
    // then coarse ones to 12 MiB above the start, past the limits at which a second thread's
    // stack (8 MiB) fits but not the rest of the run, and three past the first that suffices.
    int ran = 0;
    for (int kib = start; kib < start + 12288 || ran == 0 || kib <= ran + 3072;
         kib += kib < start + 384 ? 16 : 1024) {
      if (kib > start + 65536) break;
      const LimitedRun run{kib, testing_support::runlimited(c.binary, kib, c.args)};
      const Outcome& o = run.outcome;
      // The loader's needs may vary a little from run to run; a failure of its own is not the
      // program's.
      if (!run.loaded()) continue;
      SCOPED_TRACE(std::to_string(kib) + " KiB: " + o.err);
      EXPECT_EQ(o.signal, 0);
      EXPECT_TRUE(o.status == 0 || o.status == 1);
      if (o.status != 0) {
        EXPECT_EQ(o.err, program + ": out of memory\n");
        for (const std::string& output : c.outputs) EXPECT_FALSE(exists(output)) << output;
        for (const auto& [name, bytes] : lists) EXPECT_EQ(readfile(name), bytes) << name;
        EXPECT_FALSE(exists("moved.txt"));
      }
      EXPECT_EQ(leftovers(), std::vector<std::string>{});
      if (HasFailure()) return;
      for (const std::string& output : c.outputs) std::filesystem::remove_all(output);
      writelists();
      if (o.status == 0 && ran == 0) ran = kib;
    }
    EXPECT_NE(ran, 0) << "never ran to the end under 64 MiB more than it starts in";
  }
}

}  // namespace
