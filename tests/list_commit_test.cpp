// Several files changed as one: a commit puts all of them in place or none, a killed one is
// completed or undone by the next command, and commands that rewrite lists hold to that when they
// are killed at any moment, when a list cannot be replaced, and when they are stopped by a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/folder_commit.h"
#include "common/scratch_dir.h"
#include "common/staged_file.h"
#include "common/textfile.h"
#include "test_support.h"

namespace {

using testing_support::exists;
using testing_support::Outcome;
using testing_support::readfile;
using testing_support::writefile;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Every file of the current folder with its bytes, but for the programs' captured output.
std::map<std::string, std::string> snapshot() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("program.") || !entry.is_regular_file()) continue;
    files[name] = readfile(name);
  }
  return files;
}

// The names of the current folder that the programs keep for their own work.
std::vector<std::string> workingfiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (common::isworkingname(name) || name.ends_with(".dvp")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> only(const std::map<std::string, std::string>& files,
                                        const std::vector<std::string>& names) {
  std::map<std::string, std::string> kept;
  for (const std::string& name : names) {
    const auto at = files.find(name);
    kept[name] = at == files.end() ? "(none)" : at->second;
  }
  return kept;
}

void restore(const std::map<std::string, std::string>& files) {
  for (const auto& entry : std::filesystem::directory_iterator("."))
    std::filesystem::remove_all(entry.path());
  for (const auto& [name, bytes] : files) writefile(name, bytes);
}

TEST(FolderCommitTest, AllFilesChangeOrNone) {
  testing_support::ScratchDir dir;
  writefile("a.txt", "old a");
  writefile("b.txt", "old b");
  {
    common::TFolderCommit commit("");
    commit.stage("a.txt", {}).write("new a");
    commit.stage("b.txt", {}).write("new b");
    commit.stage("c.txt", {}).write("new c");
    // A file staged again takes the later content; what is staged reads back as it stands.
    commit.stage("a.txt", {}).write("newer a");
    EXPECT_EQ(readfile(commit.current("a.txt")), "newer a");
    EXPECT_EQ(commit.current("d.txt"), "d.txt");
    EXPECT_EQ(commit.paths(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(readfile("a.txt"), "old a");
    commit.commit();
  }
  EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{
                            {"a.txt", "newer a"}, {"b.txt", "new b"}, {"c.txt", "new c"}}));

  // One that cannot be replaced keeps every file as it was.
  std::filesystem::create_directory("d.txt");
  writefile("d.txt/keep", "x");
  const auto before = snapshot();
  {
    common::TFolderCommit commit("");
    commit.stage("a.txt", {}).write("lost a");
    commit.stage("e.txt", {}).write("lost e");
    commit.stage("d.txt/keep", {}).write("lost keep");
    std::filesystem::remove("d.txt/keep");
    std::filesystem::create_directory("d.txt/keep");
    writefile("d.txt/keep/deeper", "x");
    try {
      commit.commit();
      ADD_FAILURE() << "committed over a folder";
    } catch (const common::IoError& e) {
      EXPECT_EQ(e.file(), "d.txt/keep");
    }
  }
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(exists("e.txt"));
  EXPECT_EQ(workingfiles(), std::vector<std::string>{});
  // Given up uncommitted, nothing changes either.
  {
    common::TFolderCommit commit("");
    commit.stage("a.txt", {}).write("given up");
  }
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(workingfiles(), std::vector<std::string>{});
}

// What a killed commit leaves, as the journal and files say, and what the next command makes of
// it.
TEST(FolderCommitTest, AnUnfinishedChangeIsCompletedOrUndone) {
  testing_support::ScratchDir dir;
  const std::string here = common::currentdir();
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  auto working = [&](const std::string& name, const char* kind) {
    return here + "." + name + ".kestrom-" + dead + "-Ab12Cd." + kind;
  };
  auto line = [&](const std::string& name, bool backup) {
    return here + name + "\t" + working(name, "staging") + "\t" +
           (backup ? working(name, "backup") : "") + "\n";
  };
  struct Case {
    const char* what;
    char state;
    bool arenamed;         // a.txt was put in place before the kill
    bool blocked;          // c.txt cannot be replaced
    std::string expected;  // a b c
    const char* said;
  };
  const Case cases[] = {
      {"killed before any rename", 'C', false, false, "new a|new b|new c", "Completed the change"},
      {"killed after the first rename", 'C', true, false, "new a|new b|new c",
       "Completed the change"},
      {"killed while undoing", 'U', true, false, "old a|old b|(none)", "Put back"},
      {"a file that cannot be replaced", 'C', true, true, "old a|old b|(none)", "Put back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restore({});
    writefile("a.txt", c.arenamed ? "new a" : "old a");
    if (!c.arenamed) writefile(working("a.txt", "staging"), "new a");
    writefile(working("a.txt", "backup"), "old a");
    writefile("b.txt", "old b");
    writefile(working("b.txt", "staging"), "new b");
    writefile(working("b.txt", "backup"), "old b");
    writefile(working("c.txt", "staging"), "new c");
    if (c.blocked) {
      std::filesystem::create_directory("c.txt");
      writefile("c.txt/keep", "x");
    }
    writefile(common::kJournalName, std::string("kestrom-commit ") + c.state + "\n" +
                                        line("a.txt", true) + line("b.txt", true) +
                                        line("c.txt", false) + "end\n");
    const common::TRecovery recovery = common::recoverfolder("");
    EXPECT_FALSE(recovery.blocked);
    ASSERT_EQ(recovery.lines.size(), 1u);
    EXPECT_TRUE(recovery.lines[0].starts_with(c.said)) << recovery.lines[0];
    EXPECT_TRUE(contains(recovery.lines[0], "a.txt, " + here + "b.txt")) << recovery.lines[0];
    std::string cnow = "(none)";
    if (!c.blocked && exists("c.txt")) cnow = readfile("c.txt");
    const std::string now = readfile("a.txt") + "|" + readfile("b.txt") + "|" + cnow;
    EXPECT_EQ(now, c.expected);
    EXPECT_EQ(workingfiles(), std::vector<std::string>{});
    EXPECT_FALSE(common::hasjournal(""));
    // Nothing was left to do the second time.
    EXPECT_EQ(common::recoverfolder("").lines, std::vector<std::string>{});
  }

  // A journal that is not whole, or names files that are not a commit's own, is left as it is
  // and blocks every change there.
  const std::vector<std::string> refused = {
      "kestrom-commit C\n" + line("a.txt", true),
      "kestrom-commit X\nend\n",
      "kestrom-commit C\n" + here + "a.txt\t/etc/passwd\t\nend\n",
      "kestrom-commit C\n" + here + "a.txt\t" + here + "notes.tmp\t\nend\n",
      "kestrom-commit C\nrelative.txt\t" + working("relative.txt", "staging") + "\t\nend\n",
  };
  for (const std::string& journal : refused) {
    SCOPED_TRACE(journal);
    restore({{"a.txt", "old a"}, {"notes.tmp", "the user's"}});
    writefile(common::kJournalName, journal);
    const common::TRecovery recovery = common::recoverfolder("");
    EXPECT_TRUE(recovery.blocked);
    ASSERT_EQ(recovery.lines.size(), 1u);
    EXPECT_TRUE(contains(recovery.lines[0], "holds an unfinished change")) << recovery.lines[0];
    EXPECT_EQ(readfile("a.txt"), "old a");
    EXPECT_EQ(readfile("notes.tmp"), "the user's");
    EXPECT_TRUE(common::hasjournal(""));
  }
}

// The programs with faults put in from outside. Their temporary folder is this test's own: a
// program sweeps the work folders that killed runs left in it, and those of the other tests
// running beside this one would add moments to some runs and not to others.
std::string faulty(const std::string& faults, const char* binary) {
  static const common::TScratchDir tmp("kestrom-fault-tmp");
  return faults + " TMPDIR='" + tmp.path() + "' LD_PRELOAD=" + FAULT_SHIM +
         " ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 '" + binary + "'";
}
Outcome kestrom(const std::string& args, const std::string& faults = "") {
  return testing_support::runprogram("env", faulty(faults, KESTROM_BIN) + " " + args);
}

// Three lists of families, counted, the first of families1 families, a text that meets some of
// their words, and files of the user whose names look like the programs' own working files of
// old.
std::map<std::string, std::string> listfolder(int families1 = 40) {
  std::map<std::string, std::string> files;
  std::string text;
  for (int k = 1; k <= 3; ++k) {
    std::string list = "# list " + std::to_string(k) + "\r\n";
    for (int i = 0; i < (k == 1 ? families1 : 40); ++i) {
      std::string word = "w";
      word.append(std::to_string(k)).append("x").append(std::to_string(i));
      list += word + " " + std::to_string(i % 7) + "\r\n\t" + word + "s 1\r\n";
      if (i % 3 == 0 && i < 40) text += word + (i % 2 ? "s " : " ");
    }
    files["BASEWRD" + std::to_string(k) + ".txt"] = list;
  }
  files["a.txt"] = text + "\r\n";
  for (const char* user :
       {"notes.tmp", "BASEWRD1.tmp", "thesis.2023.draft1.part", "out_kestrom.txt.4242.Ab12Cd.part"})
    files[user] = std::string("the user's ") + user;
  return files;
}

struct TCommand {
  const char* what;
  std::string args;
  std::vector<std::string> lists;  // the files the command changes together
  // The families of the first list: a move writes in a few steps, so that it has as many
  // moments to be stopped at as an update.
  int families1;
};

const std::vector<TCommand>& commands() {
  static const std::vector<TCommand> list = {
      {"update",
       "-q --yes -d . --update -o out_kestrom.txt --overview ov.csv a.txt",
       {"BASEWRD1.txt", "BASEWRD2.txt", "BASEWRD3.txt"},
       40},
      {"move-copy",
       "move-copy -q --yes --greater --number 3 --to moved",
       {"BASEWRD1.txt", "moved.txt"},
       80000},
  };
  return list;
}

// How many moments the shim can stop a command at.
long momentsof(const std::string& args, const std::string& faults = "") {
  kestrom(args, faults + " FAULT_COUNT=moments.txt");
  const long moments = std::atol(readfile("moments.txt").c_str());
  std::filesystem::remove("moments.txt");
  return moments;
}

// Killed at every moment, and each time followed by the next command: a run that reads the lists
// (which completes or undoes what the kill left), then the natural rerun. The lists are always
// all as before or all changed once, never in between; the rerun brings them to once or twice.
TEST(ListCommitUnderFireTest, KilledAtEveryMomentAndFollowedByTheNextCommand) {
  testing_support::ScratchDir dir;
  const std::string reader = "-q -d . -o check.txt a.txt";
  for (const TCommand& c : commands()) {
    SCOPED_TRACE(c.what);
    const auto initial = listfolder(c.families1);
    restore(initial);
    const auto before = only(snapshot(), c.lists);
    const long moments = momentsof(c.args);
    ASSERT_EQ(workingfiles(), std::vector<std::string>{});
    const auto once = only(snapshot(), c.lists);
    ASSERT_EQ(kestrom(c.args).status, 0);
    const auto twice = only(snapshot(), c.lists);
    ASSERT_NE(once, before);
    EXPECT_GE(moments, 50);
    int landed = 0;
    for (long k = 1; k <= moments; ++k) {
      SCOPED_TRACE("killed at moment " + std::to_string(k) + " of " + std::to_string(moments));
      restore(initial);
      const Outcome killed = kestrom(c.args, "FAULT_KILL_AT=" + std::to_string(k));
      EXPECT_NE(killed.status, 0);
      // Each list is whole, old or new, even before the next command mends the set.
      for (const std::string& list : c.lists) {
        const std::string now = exists(list) ? readfile(list) : "(none)";
        EXPECT_TRUE(now == before.at(list) || now == once.at(list)) << list;
      }
      const Outcome read = kestrom(reader);
      EXPECT_EQ(read.status, 0) << read.err;
      const auto mended = only(snapshot(), c.lists);
      EXPECT_TRUE(mended == before || mended == once);
      if (mended == once) ++landed;
      EXPECT_EQ(workingfiles(), std::vector<std::string>{});
      const Outcome rerun = kestrom(c.args);
      EXPECT_EQ(rerun.status, 0) << rerun.err;
      const auto after = only(snapshot(), c.lists);
      EXPECT_EQ(after, mended == before ? once : twice);
      for (const auto& [name, bytes] : initial) {
        if (!contains(name, "BASEWRD") || name.ends_with(".tmp")) {
          EXPECT_EQ(readfile(name), bytes) << name;
        }
      }
      EXPECT_EQ(workingfiles(), std::vector<std::string>{});
    }
    // Kills before the commit and after it were both met.
    EXPECT_GT(landed, 0);
    EXPECT_LT(landed, moments);
  }
}

// Lists that links lead to in another folder: there the change's staging files and backups are
// the change's until it is completed or undone, also for a command that writes in that folder
// before any command comes to the lists' own.
TEST(ListCommitUnderFireTest, ListsInAnotherFolderStayTheChangesUntilItEnds) {
  testing_support::ScratchDir dir;
  auto initial = listfolder();
  std::map<std::string, std::string> files;
  for (const auto& [name, bytes] : initial)
    files[(name.starts_with("BASEWRD") && name.ends_with(".txt") ? "store/" : "") + name] = bytes;
  const std::vector<std::string> lists = {"store/BASEWRD1.txt", "store/BASEWRD2.txt",
                                          "store/BASEWRD3.txt"};
  auto setup = [&] {
    restore({});
    std::filesystem::create_directory("store");
    for (const auto& [name, bytes] : files) writefile(name, bytes);
    for (int n = 1; n <= 3; ++n)
      std::filesystem::create_symlink("store/BASEWRD" + std::to_string(n) + ".txt",
                                      "BASEWRD" + std::to_string(n) + ".txt");
  };
  auto state = [&] {
    std::map<std::string, std::string> now;
    for (const std::string& list : lists) now[list] = readfile(list);
    return now;
  };
  auto working = [] {
    std::vector<std::string> names = workingfiles();
    for (const auto& entry : std::filesystem::directory_iterator("store"))
      if (common::isworkingname(entry.path().filename().string()))
        names.push_back("store/" + entry.path().filename().string());
    return names;
  };
  const std::string update = "-q --yes -d . --update -o out_kestrom.txt a.txt";
  setup();
  const auto before = state();
  const long moments = momentsof(update);
  const auto once = state();
  ASSERT_NE(once, before);
  EXPECT_EQ(working(), std::vector<std::string>{});
  for (long k = 1; k <= moments; ++k) {
    SCOPED_TRACE("killed at moment " + std::to_string(k));
    setup();
    kestrom(update, "FAULT_KILL_AT=" + std::to_string(k));
    // words writes beside the lists first, then a run reads them.
    const Outcome w = testing_support::runprogram(WORDS_BIN, "-q --yes -o store/w.txt a.txt");
    EXPECT_EQ(w.status, 0) << w.err;
    const Outcome read = kestrom("-q -d . -o check.txt a.txt");
    EXPECT_EQ(read.status, 0) << read.err;
    const auto now = state();
    EXPECT_TRUE(now == before || now == once);
    EXPECT_EQ(working(), std::vector<std::string>{});
  }
}

// SIGTERM at every moment, taken by whichever thread: the command removes what it made and ends,
// or, when the signal comes while the lists are put in place, ends once they are. The lists are
// all as before or all changed, and nothing is left for the next command to mend.
TEST(ListCommitUnderFireTest, TerminatedAtEveryMomentLeavesNothingHalfDone) {
  testing_support::ScratchDir dir;
  for (const TCommand& c : commands()) {
    SCOPED_TRACE(c.what);
    const auto initial = listfolder(c.families1);
    restore(initial);
    const auto before = only(snapshot(), c.lists);
    const long moments = momentsof(c.args);
    const auto once = only(snapshot(), c.lists);
    for (long k = 1; k <= moments; ++k) {
      SCOPED_TRACE("SIGTERM at moment " + std::to_string(k));
      restore(initial);
      kestrom(c.args, "FAULT_SIGNAL_AT=" + std::to_string(k));
      const auto now = only(snapshot(), c.lists);
      EXPECT_TRUE(now == before || now == once);
      EXPECT_EQ(workingfiles(), std::vector<std::string>{});
      EXPECT_FALSE(common::hasjournal(""));
    }
  }
}

// A list that cannot be replaced (as one made immutable) leaves every file of the change as it
// was, says which one failed, and exits 1; and so under a kill at any moment.
TEST(ListCommitUnderFireTest, AListThatCannotBeReplacedChangesNone) {
  testing_support::ScratchDir dir;
  const auto initial = listfolder();
  for (const TCommand& c : commands()) {
    SCOPED_TRACE(c.what);
    for (const std::string& denied : {c.lists.front(), c.lists.back()}) {
      SCOPED_TRACE(denied);
      restore(initial);
      const auto before = only(snapshot(), c.lists);
      const std::string fault = "FAULT_DENY_RENAME=" + denied;
      const Outcome o = kestrom(c.args, fault);
      EXPECT_EQ(o.status, 1);
      EXPECT_TRUE(contains(o.err, "Could not update") || contains(o.err, "cannot write") ||
                  contains(o.err, denied))
          << o.err;
      EXPECT_TRUE(contains(o.err, denied)) << o.err;
      EXPECT_EQ(only(snapshot(), c.lists), before);
      EXPECT_EQ(workingfiles(), std::vector<std::string>{});
      restore(initial);
      const long moments = momentsof(c.args, fault);
      for (long k = 1; k <= moments; k += 3) {
        SCOPED_TRACE("killed at moment " + std::to_string(k));
        restore(initial);
        kestrom(c.args, fault + " FAULT_KILL_AT=" + std::to_string(k));
        // The list still cannot be replaced when the next command comes.
        kestrom("-q -d . -o check.txt a.txt", fault);
        EXPECT_EQ(only(snapshot(), c.lists), before);
        EXPECT_EQ(workingfiles(), std::vector<std::string>{});
      }
    }
  }
}

// The same with a list made immutable for real, where the file system and the user's rights allow
// it (root on ext4 or XFS).
TEST(ListCommitUnderFireTest, AnImmutableListChangesNone) {
  testing_support::ScratchDir dir;
  restore(listfolder());
  if (std::system("chattr +i BASEWRD2.txt 2>/dev/null") != 0)
    GTEST_SKIP() << "chattr +i is not possible here";
  const auto before = snapshot();
  const Outcome o = kestrom(commands()[0].args);
  std::system("chattr -i BASEWRD2.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(contains(o.err, "BASEWRD2.txt")) << o.err;
  for (const std::string& list : commands()[0].lists)
    EXPECT_EQ(readfile(list), before.at(list)) << list;
  EXPECT_EQ(workingfiles(), std::vector<std::string>{});
}

// Ctrl-C or kill while a run writes: the staged outputs and the working files go, the lists stay,
// and the process ends as the signal ends it.
TEST(StopSignalTest, AStoppedRunRemovesWhatItMade) {
  testing_support::ScratchDir dir;
  auto files = listfolder();
  std::string text;
  for (int i = 0; i < 400000; ++i)
    text += "w1x" + std::to_string(i % 40) + " word" + std::to_string(i) + (i % 12 ? " " : "\r\n");
  files["big.txt"] = text;
  restore(files);
  const auto before = snapshot();
  struct Case {
    const char* binary;
    std::string args;
    int signal;
  };
  const Case cases[] = {
      {KESTROM_BIN, "-q --yes -d . --update --mark -o out_kestrom.txt big.txt", SIGINT},
      {KESTROM_BIN, "-q --yes -d . --update -o out_kestrom.txt --json r.json big.txt", SIGTERM},
      {WORDS_BIN, "-q -o out_result.txt --json w.json big.txt", SIGINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const pid_t pid = testing_support::startprogram(c.binary, c.args);
    ASSERT_GT(pid, 0);
    // Stopped once it has made a file of its own.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (workingfiles().empty() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    EXPECT_FALSE(workingfiles().empty()) << "no working file was seen";
    ::kill(pid, c.signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
      // It finished before the signal came.
      EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), c.signal);
      // Only an output the run had put in place before the signal came may be new; every file
      // that was there stays as it was, the lists among them.
      const std::set<std::string> outputs = {"out_kestrom.txt", "r.json", "big.mrk",
                                             "out_result.txt", "w.json"};
      const auto after = snapshot();
      for (const auto& [name, bytes] : after)
        EXPECT_TRUE(before.count(name) ? before.at(name) == bytes : outputs.count(name) == 1)
            << name << " is new or changed";
      for (const auto& [name, bytes] : before) EXPECT_TRUE(after.count(name)) << name << " is gone";
    }
    EXPECT_EQ(workingfiles(), std::vector<std::string>{});
    restore(files);
  }
}

}  // namespace
