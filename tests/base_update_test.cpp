// Writing observed counts back into the base word files: what each line becomes, add and zero
// modes, the list switches, and replacement that never loses a file.
#include "kestrom/core/lists/base_update.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/filenames.h"
#include "common/folder_commit.h"
#include "common/staged_file.h"
#include "kestrom/core/press/run_driver.h"
#include "kestrom/core/store/word_tree.h"
#include "test_support.h"

namespace {

using kestrom::TOption;
using testing_support::exists;
using testing_support::readfile;
using testing_support::writefile;

class BaseUpdateTest : public ::testing::Test {
 protected:
  // The body runs before h is destroyed, so rc is still usable here. Some tests have already
  // closed the temporary files themselves, so closetempfiles has to accept a second call on the
  // same run.
  ~BaseUpdateTest() override { kestrom::closetempfiles(rc.store, rc.files); }

  // Starts a run over the texts "abandon abandon abandon abandoned act big big big"; base word
  // files must be in place.
  void start(bool zero = false) {
    screen.setoption(TOption::kUpdateBaseWords, true);
    screen.setoption(TOption::kZeroBaseWords, zero);
    kestrom::startrun(rc, h.boxed());
    ASSERT_FALSE(rc.control.stoprun);
    rc.control.curslot = 1;
    for (const char* w :
         {"ABANDON", "ABANDON", "ABANDON", "ABANDONED", "ACT", "BIG", "BIG", "BIG"}) {
      rc.control.depth = 0;
      kestrom::addtowrdlist(kestrom::typerun(rc),
                            rc.trees.typeroots[static_cast<unsigned char>(w[0])],
                            kestrom::TShortText::of(w), rc.trees.typegrew);
    }
    screen.memo.clear();
  }
  std::string base(int n) const { return h.dir.path() + "BASEWRD" + std::to_string(n) + ".txt"; }
  std::string updating(int n) const {
    return "  Updating: " + h.dir.path() + "basewrd" + std::to_string(n) + ".txt";
  }

  testing_support::Harness h;
  kestrom::HeadlessScreen& screen = h.screen;
  kestrom::TRunContext& rc = h.rc;
  kestrom::TPress& press = h.press;
};

TEST_F(BaseUpdateTest, ChangesOnlyTheCountsInAddAndZeroModes) {
  const std::string input =
      "# note on the list\n"  // each line keeps its own line end
      "abandon 10\r\n"
      " abandoned 2 (rare)\r\n"  // text after the count stays
      "*abandons\r\n"            // not in the texts, no count
      "\t# abandoning 4\r\n"     // a member commented out
      "   \r\n"
      "\t\r\n"
      "\r\n"
      "1234\r\n"  // digits only
      "--- ...\r\n"
      "zeal 7\r\n"          // not in the texts
      "big 2147483646\r\n"  // adding would pass the 32-bit limit
      "act 2 5\r\n"         // a bad count reads as 0
      "\tsuperlongwordthatrunsonpastthirtychars 1\r\n";
  struct Case {
    bool zero;
    std::string output;
  };
  for (const Case& c : {Case{false,
                             "# note on the list\n"
                             "abandon 13\r\n"
                             " abandoned 3 (rare)\r\n"
                             "*abandons 0\r\n"
                             "\t# abandoning 4\r\n"
                             "   \r\n"
                             "\t\r\n"
                             "\r\n"
                             "1234\r\n"
                             "--- ...\r\n"
                             "zeal 7\r\n"
                             "big 2147483647\r\n"
                             "act 1\r\n"
                             "\tsuperlongwordthatrunsonpastthirtychars 1\r\n"},
                        Case{true,
                             "# note on the list\n"
                             "abandon 3\r\n"
                             " abandoned 1 (rare)\r\n"
                             "*abandons 0\r\n"
                             "\t# abandoning 4\r\n"
                             "   \r\n"
                             "\t\r\n"
                             "\r\n"
                             "1234\r\n"
                             "--- ...\r\n"
                             "zeal 0\r\n"
                             "big 3\r\n"
                             "act 1\r\n"
                             "\tsuperlongwordthatrunsonpastthirtychars 0\r\n"}}) {
    SCOPED_TRACE(c.zero);
    for (int n = 1; n <= 3; ++n) writefile(base(n), n == 1 ? input : "");
    start(c.zero);

    kestrom::updatebaselists(kestrom::listrun(rc, h.press.lists), rc.files.written);

    EXPECT_EQ(readfile(base(1)), c.output);
    const std::vector<std::string> memo = {
        updating(1), "ERROR  Entry: ACThas bad count value: 2 resetting to zero", " ", updating(2),
        updating(3)};
    EXPECT_EQ(screen.memo, memo);
    EXPECT_FALSE(exists(h.dir.path() + "BASEWRD1.tmp"));
    kestrom::closetempfiles(rc.store, rc.files);
  }
}

// A list in each encoding the programs read: an update changes the digits of the counts it
// counts and no other byte, whatever a line holds and however it ends.
TEST_F(BaseUpdateTest, EveryByteButTheCountsStaysInEveryEncoding) {
  struct Line {
    const char* before;  // UTF-8
    const char* after;
    const char* end;
  };
  const Line lines[] = {
      {"abandon 10", "abandon 13", "\r\n"},  // letter case stays
      {" abandoned 2 (rare)", " abandoned 3 (rare)", "\n"},
      {"*abandons", "*abandons 0", "\r"},  // a count is added after the word
      {"\tbig  ", "\tbig 3  ", "\r\n"},    // before the blanks that end the line
      {"42", "42", "\n"},                  // no word: as it is
      {"\t-", "\t-", "\r"},
      {"# abandon 4", "# abandon 4", "\r\n"},
      {"", "", "\r\n"},
      {"\t", "\t", "\n"},
      {"DON'T 4", "DON'T 4", "\r\n"},  // cut as DON, which the texts lack
      {"superlongwordthatrunsonpastthirtychars 1", "superlongwordthatrunsonpastthirtychars 1",
       "\r\n"},
      {"big 2147483646", "big 2147483647", "\r\n"},
      {"act 2 5", "act 1", "\n"},  // a bad count (logged) is replaced whole
      {"caf\xC3\xA9 2", "caf\xC3\xA9 2", "\r\n"},
      // Łódź, read as LÓDZ; Ωμέγα, no word; καλός; an emoji, two units of UTF-16.
      {"\xC5\x81\xC3\xB3\x64\xC5\xBA 5", "\xC5\x81\xC3\xB3\x64\xC5\xBA 5", "\r\n"},
      {"\t\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 7",
       "\t\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 7", "\n"},
      {"big \xCE\xBA\xCE\xB1\xCE\xBB\xCF\x8C\xCF\x82 1",
       "big \xCE\xBA\xCE\xB1\xCE\xBB\xCF\x8C\xCF\x82 4", "\r\n"},
      {"act \xF0\x9F\x98\x80 0", "act \xF0\x9F\x98\x80 1", "\r"},
      {"act", "act 1", ""},  // the last line, without an end
  };
  for (const testing_support::ListForm& e : testing_support::listforms()) {
    SCOPED_TRACE(e.name);
    std::string before;
    std::string after;
    for (const Line& line : lines) {
      // Windows-1252 lacks some of these characters: such lines are left out of its list.
      if (!e.encode(line.before)) continue;
      before += std::string(line.before) + line.end;
      after += std::string(line.after) + line.end;
    }
    const std::string list = *e.encode(before);
    writefile(base(1), list);
    writefile(base(2), "");
    writefile(base(3), "");
    start();

    kestrom::updatebaselists(kestrom::listrun(rc, h.press.lists), rc.files.written);

    EXPECT_EQ(readfile(base(1)), *e.encode(after));
    kestrom::closetempfiles(rc.store, rc.files);
  }
}

TEST_F(BaseUpdateTest, ListTwoSwitchedOffIsLeftAloneAndLaterListsAreAlwaysUpdated) {
  press.lists.basefilecount = 4;
  const std::string original = "abandon 1\n\tact\n";
  for (int n = 1; n <= 4; ++n) writefile(base(n), original);
  screen.setoption(TOption::kBasewrd2On, false);
  start();

  kestrom::updatebaselists(kestrom::listrun(rc, h.press.lists), rc.files.written);

  EXPECT_EQ(readfile(base(2)), original);
  for (int n : {1, 3, 4}) EXPECT_EQ(readfile(base(n)), "abandon 4\n\tact 1\n") << n;
  EXPECT_EQ(screen.memo, (std::vector<std::string>{updating(1), updating(3), updating(4)}));
}

TEST_F(BaseUpdateTest, RunningTwiceAddsTheObservedCountsTwice) {
  for (int n = 1; n <= 3; ++n) writefile(base(n), "abandon 10\n\tabandoned\n");
  start();
  kestrom::updatebaselists(kestrom::listrun(rc, h.press.lists), rc.files.written);
  kestrom::updatebaselists(kestrom::listrun(rc, h.press.lists), rc.files.written);
  EXPECT_EQ(readfile(base(1)), "abandon 16\n\tabandoned 2\n");
}

TEST_F(BaseUpdateTest, RewritesTheFileUnderTheNameItHasOnDisk) {
  const std::string dir = h.dir.path();
  writefile(dir + "basewrd1.TXT", "abandon 10\r\n");
  writefile(base(2), "");
  writefile(base(3), "");
  start();

  kestrom::updatebaselists(kestrom::listrun(rc, h.press.lists), rc.files.written);

  EXPECT_EQ(readfile(dir + "basewrd1.TXT"), "abandon 13\r\n");
  EXPECT_EQ(common::listprefixnocase(dir, "basewrd1."), std::vector<std::string>{"basewrd1.TXT"});
  EXPECT_EQ(screen.memo.front(), updating(1));
}

// The new list keeps the old one's permission bits, and a list that is a symbolic link stays one:
// the file it points to is what is written anew.
TEST_F(BaseUpdateTest, RewriteKeepsTheModeAndTheLink) {
  const std::string dir = h.dir.path();
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "linked" : "plain");
    const std::string file = linked ? dir + "shared.txt" : base(1);
    writefile(file, "abandon 10\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    if (linked) {
      std::remove(base(1).c_str());
      ASSERT_EQ(::symlink("shared.txt", base(1).c_str()), 0);
    }
    writefile(base(2), "");
    writefile(base(3), "");
    start();
    kestrom::updatebaselists(kestrom::listrun(rc, h.press.lists), rc.files.written);
    kestrom::closetempfiles(rc.store, rc.files);

    EXPECT_EQ(readfile(file), "abandon 13\r\n");
    struct stat st;
    ASSERT_EQ(::lstat(base(1).c_str(), &st), 0);
    EXPECT_EQ(S_ISLNK(st.st_mode), linked);
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
}

// The lists change together: when one cannot be replaced, every one stays byte for byte as it
// was, the failure is logged with the file and the system's reason, and nothing is left behind.
TEST_F(BaseUpdateTest, AListThatCannotBeReplacedLeavesEveryListAsItWas) {
  const std::string dir = h.dir.path();
  const std::string original = "abandon 10\n  abandoned\n";
  for (int n = 1; n <= 3; ++n) writefile(base(n), original);
  start();
  common::TFolderCommit press(dir);
  kestrom::TListUpdate update(kestrom::listrun(rc, h.press.lists), press);
  update.stage();
  update.accept();
  // BASEWRD2.txt has become a folder by the time the lists are put in place.
  ASSERT_EQ(std::remove(base(2).c_str()), 0);
  ASSERT_EQ(::mkdir(base(2).c_str(), 0777), 0);
  writefile(base(2) + "/keep", "x");

  kestrom::commitlists(rc.control, rc.log, press, rc.files.written);

  EXPECT_TRUE(rc.control.failed);
  EXPECT_EQ(readfile(base(1)), original);
  EXPECT_EQ(readfile(base(3)), original);
  EXPECT_EQ(readfile(base(2) + "/keep"), "x");
  EXPECT_EQ(rc.files.written, std::vector<std::string>{});
  ASSERT_EQ(screen.memo.size(), 4u);
  EXPECT_EQ(screen.memo.back(), "ERROR Could not update " + base(2) +
                                    ", so no base word file is changed: " + base(2) + ": " +
                                    std::strerror(EISDIR));
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_FALSE(common::isworkingname(entry.path().string())) << entry.path();
}

TEST_F(BaseUpdateTest, FileGoneSinceLoadingIsLoggedAndPassedOver) {
  for (int n = 1; n <= 3; ++n) writefile(base(n), "abandon 10\n");
  start();
  ASSERT_EQ(std::remove(base(2).c_str()), 0);

  kestrom::updatebaselists(kestrom::listrun(rc, h.press.lists), rc.files.written);

  const std::vector<std::string> memo = {updating(1), updating(2),
                                         "ERROR Could not update " + base(2) +
                                             ", it is left as it was: " + base(2) + ": " +
                                             std::strerror(ENOENT),
                                         updating(3)};
  EXPECT_EQ(screen.memo, memo);
  EXPECT_EQ(readfile(base(3)), "abandon 13\n");
  EXPECT_FALSE(exists(base(2)));
}

TEST_F(BaseUpdateTest, ReadOnlyFolderKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop the superuser";
  const std::string lists = h.dir.path() + "lists/";
  ASSERT_EQ(::mkdir(lists.c_str(), 0777), 0);
  const std::string original = "abandon 10\n";
  for (int n = 1; n <= 3; ++n) writefile(lists + "BASEWRD" + std::to_string(n) + ".txt", original);
  press.lists.progdir = lists;
  start();
  ASSERT_EQ(::chmod(lists.c_str(), 0555), 0);
  struct Writable {
    std::string folder;
    ~Writable() { ::chmod(folder.c_str(), 0777); }
  } writable{lists};

  kestrom::updatebaselists(kestrom::listrun(rc, h.press.lists), rc.files.written);

  EXPECT_EQ(readfile(lists + "BASEWRD1.txt"), original);
  EXPECT_EQ(screen.memo.at(1), "ERROR Could not update " + lists +
                                   "BASEWRD1.txt, it is left as it was: " + lists +
                                   "BASEWRD1.txt: " + std::strerror(EACCES));
  EXPECT_EQ(screen.memo.size(), 6u);  // every file tried
}

}  // namespace
