// Files written anew through a staging file: its name, putting in place and giving up, links,
// devices, pipes and standard output, and the leftovers of killed writers.
#include "common/staged_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/folder_commit.h"
#include "common/folder_lock.h"
#include "test_support.h"

namespace {

using common::TStagedFile;
using testing_support::exists;
using testing_support::readfile;
using testing_support::writefile;

std::vector<std::string> names(const std::string& folder = ".") {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    found.push_back(entry.path().filename().string());
  std::sort(found.begin(), found.end());
  return found;
}

// The old file stays whole until the new one is put in place; one given up leaves nothing.
TEST(StagedFileTest, TheFileIsReplacedWholeOrNotAtAll) {
  testing_support::ScratchDir dir;
  // The staging file's name; ? for any letter or digit.
  const std::string pattern = ".out.txt.kestrom-" + std::to_string(::getpid()) + "-??????.staging";
  auto matches = [](const std::string& name, const std::string& pattern) {
    return name.size() == pattern.size() &&
           std::equal(name.begin(), name.end(), pattern.begin(), [](char n, char p) {
             return p == '?' ? std::isalnum(static_cast<unsigned char>(n)) != 0 : n == p;
           });
  };
  writefile("out.txt", "old");
  ::chmod("out.txt", 0640);
  {
    TStagedFile file("out.txt");
    file.out().write("new");
    file.out().flush();
    EXPECT_EQ(readfile("out.txt"), "old");
    const std::string staging = common::namepart(file.place().staging);
    EXPECT_TRUE(matches(staging, pattern)) << staging;
    EXPECT_TRUE(common::isworkingname(staging));
    EXPECT_EQ(readfile(staging), "new");
    file.commit();
  }
  EXPECT_EQ(readfile("out.txt"), "new");
  struct stat st;
  ASSERT_EQ(::stat("out.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(names(), std::vector<std::string>{"out.txt"});
  {
    TStagedFile file("out.txt");
    file.out().write("given up");
  }
  EXPECT_EQ(readfile("out.txt"), "new");
  EXPECT_EQ(names(), std::vector<std::string>{"out.txt"});
  // Two writers of one file at once never share a staging file.
  TStagedFile first("out.txt");
  TStagedFile second("out.txt");
  EXPECT_NE(first.place().staging, second.place().staging);
}

// Through a symbolic link the file it points to is replaced (or made, when the link dangles) and
// the link stays; a folder is refused, naming the file.
TEST(StagedFileTest, LinksAndFolders) {
  testing_support::ScratchDir dir;
  std::filesystem::create_directory("real");
  writefile("real/list.txt", "old");
  std::filesystem::create_symlink("real/list.txt", "list.txt");
  common::replacefile("list.txt", [](common::TextWriter& out) { out.write("new"); });
  EXPECT_TRUE(std::filesystem::is_symlink("list.txt"));
  EXPECT_EQ(readfile("real/list.txt"), "new");
  EXPECT_EQ(names("real"), std::vector<std::string>{"list.txt"});

  // Dangling links, relative ones from their own folder, and a chain of them.
  std::filesystem::create_symlink("made.txt", "real/dangling");
  std::filesystem::create_symlink("real/dangling", "chain");
  std::filesystem::create_symlink(std::filesystem::absolute("real/absolute.txt"), "absolute");
  for (const auto& [link, made] :
       {std::pair{"real/dangling", "real/made.txt"}, std::pair{"chain", "real/made.txt"},
        std::pair{"absolute", "real/absolute.txt"}}) {
    SCOPED_TRACE(link);
    std::filesystem::remove(made);
    TStagedFile file(link);
    file.out().write("through the link");
    file.commit();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readfile(made), "through the link");
  }
  std::filesystem::remove("chain");
  std::filesystem::remove("absolute");

  std::filesystem::create_directory("taken");
  // A folder, and a file in a missing folder, cannot be staged.
  for (const auto& [name, error] :
       {std::pair{"taken", EISDIR}, std::pair{"missing/out.txt", ENOENT}}) {
    try {
      TStagedFile file(name);
      ADD_FAILURE() << name << " was opened";
    } catch (const common::IoError& e) {
      EXPECT_EQ(e.file(), name);
      EXPECT_EQ(e.reason(), std::strerror(error));
    }
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"list.txt", "real", "taken"}));
}

// A device, a FIFO or a link to one is written in place and stays what it is; "-" is standard
// output where the caller says so, and a file of that name otherwise.
TEST(StagedFileTest, DevicesPipesAndStandardOutputAreWrittenInPlace) {
  testing_support::ScratchDir dir;
  std::filesystem::create_symlink("/dev/null", "sink");
  {
    TStagedFile file("sink");
    EXPECT_TRUE(file.place().inplace);
    file.out().write("gone");
    file.commit();
  }
  EXPECT_TRUE(std::filesystem::is_symlink("sink"));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  const int reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    TStagedFile file("pipe");
    file.out().write("through the pipe");
    file.commit();
  }
  char buf[64] = {};
  EXPECT_EQ(::read(reader, buf, sizeof buf), 16);
  EXPECT_EQ(std::string(buf), "through the pipe");
  ::close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo("pipe"));

  // Standard output goes to a file for the length of the test.
  const int saved = ::dup(STDOUT_FILENO);
  const int redirected = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(redirected, 0);
  ::dup2(redirected, STDOUT_FILENO);
  {
    TStagedFile file("-", {.dashisstdout = true});
    file.out().write("to standard output");
    file.commit();
  }
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(redirected);
  EXPECT_EQ(readfile("stdout.txt"), "to standard output");
  EXPECT_FALSE(exists("-"));
  {
    TStagedFile file("-");
    file.out().write("a file");
    file.commit();
  }
  EXPECT_EQ(readfile("-"), "a file");
}

// Only a file the programs can prove is their own leftover is removed: a staging or backup name
// of theirs, a regular file of this user with no other link, its process ended and its lock free.
// Every name a person gives a file stays.
TEST(StagedFileTest, OnlyLeftoversOfEndedWritersAreRemoved) {
  testing_support::ScratchDir dir;
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  const std::string self = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool removed;
  };
  const std::vector<Case> cases = {
      {".out.txt.kestrom-" + dead + "-Ab12Cd.staging", true},
      {".r.json.words-" + dead + "-zzzzzz.staging", true},
      {".BASEWRD1.txt.kestrom-" + dead + "-Ab12Cd.backup", true},
      {".out.txt.kestrom-" + self + "-Ab12Cd.staging", false},  // this process writes it
      // Names people give files, the old rules' among them.
      {"out.txt." + dead + ".Ab12Cd.part", false},
      {"thesis.2023.draft1.part", false},
      {"Holiday.1999.Family.part", false},
      {"notes.tmp", false},
      {"BASEWRD1.tmp", false},
      {"out.txt.kestrom-" + dead + "-Ab12Cd.staging", false},  // not hidden
      {".out.txt.other-" + dead + "-Ab12Cd.staging", false},   // another program
      {".out.txt.kestrom-" + dead + "-Ab12C.staging", false},
      {".out.txt.kestrom-" + dead + "-Ab-2Cd.staging", false},
      {".out.txt.kestrom-0" + dead + "-Ab12Cd.staging", false},
      {".out.txt.kestrom-" + dead + "-Ab12Cd.staging.txt", false},
      {".kestrom-" + dead + "-Ab12Cd.staging", false},
  };
  for (const Case& c : cases) writefile(c.name, "x");
  const std::string link = ".link.kestrom-" + dead + "-Ab12Cd.staging";
  std::filesystem::create_symlink("notes.tmp", link);
  std::filesystem::create_directory(".folder.kestrom-" + dead + "-Ab12Cd.staging");
  const std::string linked = ".linked.kestrom-" + dead + "-Ab12Cd.staging";
  std::filesystem::create_hard_link("notes.tmp", linked);
  // A writer of another process namespace: its process seems gone, but it holds the lock.
  const std::string locked = ".held.kestrom-" + dead + "-Lock00.staging";
  writefile(locked, "x");
  const int fd = ::open(locked.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // flock(1) from another process, since this one's own lock would not stop it.
  const std::string removedbyother =
      "sh -c 'exec 3<" + locked + "; flock -n 3' </dev/null >/dev/null 2>&1";
  EXPECT_NE(std::system(removedbyother.c_str()), 0);

  std::vector<std::string> expected;
  for (const Case& c : cases)
    if (c.removed) expected.push_back(c.name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(common::removestalestaging(""), expected);
  EXPECT_EQ(common::removestalestaging("./"), std::vector<std::string>{});
  for (const Case& c : cases) EXPECT_EQ(exists(c.name), !c.removed) << c.name;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(exists(linked));
  EXPECT_TRUE(exists(locked));
  ::close(fd);
  EXPECT_EQ(common::removestalestaging("./"), std::vector<std::string>{"./" + locked});
  EXPECT_EQ(common::removedleftovermessage("./" + locked),
            "Removed ./" + locked + ", left by a command that did not finish");
  // A folder with an unfinished change is left to the change's recovery.
  const std::string waiting = ".out.txt.kestrom-" + dead + "-Wait00.staging";
  writefile(waiting, "x");
  writefile(common::kJournalName, "kestrom-commit C\nend\n");
  EXPECT_EQ(common::removestalestaging(""), std::vector<std::string>{});
  EXPECT_TRUE(exists(waiting));
}

// A folder is locked once by a command, under whatever name, and refused to another while held.
TEST(FolderLockTest, AHeldFolderIsRefusedToAnotherCommand) {
  testing_support::ScratchDir dir;
  std::filesystem::create_directory("lists");
  const std::string other = "flock -n lists true </dev/null >/dev/null 2>&1";
  {
    common::TFolderLocks locks;
    EXPECT_TRUE(locks.take("lists"));
    EXPECT_TRUE(locks.take("./lists/"));
    EXPECT_TRUE(locks.take(""));
    EXPECT_TRUE(locks.take("missing/"));
    EXPECT_NE(std::system(other.c_str()), 0);
  }
  EXPECT_EQ(std::system(other.c_str()), 0);
  const int fd = ::open("lists", O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  common::TFolderLocks locks;
  EXPECT_FALSE(locks.take("lists"));
  ::close(fd);
  EXPECT_TRUE(locks.take("lists"));
}

}  // namespace
