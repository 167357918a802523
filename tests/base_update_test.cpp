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
#include "kestrom/core/run/run_driver.h"
#include "kestrom/core/store/word_tree.h"
#include "test_support.h"

namespace {

using kestrom::TOption;
using testing_support::exists;
using testing_support::readfile;
using testing_support::writefile;

class BaseUpdateTest : public ::testing::Test {
 protected:
  ~BaseUpdateTest() override { kestrom::closetempfiles(rc.store, rc.files); }

  // Starts a run over the texts "abandon abandon abandon abandoned act big big big"; base word
  // files must be in place.
  void start(bool zero = false) {
    screen.setoption(TOption::kUpdateBaseWords, true);
    screen.setoption(TOption::kZeroBaseWords, zero);
    kestrom::startrun(rc);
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
};

TEST_F(BaseUpdateTest, CopiesRewritesOrDropsEachLineInAddAndZeroModes) {
  const std::string input =
      "# note on the list\n"  // LF only: every output line ends in CR LF
      "abandon 10\r\n"
      " abandoned 2 (rare)\r\n"  // text after the count is not carried over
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
                             "# note on the list\r\n"
                             "ABANDON 13\r\n"
                             "\tABANDONED 3\r\n"
                             "\tABANDONS 0\r\n"
                             "\t# abandoning 4\r\n"
                             "   \r\n"
                             "\t\r\n"
                             "\r\n"
                             "ZEAL 7\r\n"
                             "BIG 2147483647\r\n"
                             "ACT 1\r\n"
                             "\tSUPERLONGWORDTHATRUNSONPASTTHI 1\r\n"},
                        Case{true,
                             "# note on the list\r\n"
                             "ABANDON 3\r\n"
                             "\tABANDONED 1\r\n"
                             "\tABANDONS 0\r\n"
                             "\t# abandoning 4\r\n"
                             "   \r\n"
                             "\t\r\n"
                             "\r\n"
                             "ZEAL 0\r\n"
                             "BIG 3\r\n"
                             "ACT 1\r\n"
                             "\tSUPERLONGWORDTHATRUNSONPASTTHI 0\r\n"}}) {
    SCOPED_TRACE(c.zero);
    for (int n = 1; n <= 3; ++n) writefile(base(n), n == 1 ? input : "");
    start(c.zero);

    kestrom::updatebaselists(kestrom::listrun(rc), rc.files.written);

    EXPECT_EQ(readfile(base(1)), c.output);
    const std::vector<std::string> memo = {
        updating(1), "ERROR  Entry: ACThas bad count value: 2 resetting to zero", " ", updating(2),
        updating(3)};
    EXPECT_EQ(screen.memo, memo);
    EXPECT_FALSE(exists(h.dir.path() + "BASEWRD1.tmp"));
    kestrom::closetempfiles(rc.store, rc.files);
  }
}

TEST_F(BaseUpdateTest, ListTwoSwitchedOffIsLeftAloneAndLaterListsAreAlwaysUpdated) {
  rc.settings.basefilecount = 4;
  const std::string original = "abandon 1\n\tact\n";
  for (int n = 1; n <= 4; ++n) writefile(base(n), original);
  screen.setoption(TOption::kBasewrd2On, false);
  start();

  kestrom::updatebaselists(kestrom::listrun(rc), rc.files.written);

  EXPECT_EQ(readfile(base(2)), original);
  for (int n : {1, 3, 4}) EXPECT_EQ(readfile(base(n)), "ABANDON 4\r\n\tACT 1\r\n") << n;
  EXPECT_EQ(screen.memo, (std::vector<std::string>{updating(1), updating(3), updating(4)}));
}

TEST_F(BaseUpdateTest, RunningTwiceAddsTheObservedCountsTwice) {
  for (int n = 1; n <= 3; ++n) writefile(base(n), "abandon 10\n\tabandoned\n");
  start();
  kestrom::updatebaselists(kestrom::listrun(rc), rc.files.written);
  kestrom::updatebaselists(kestrom::listrun(rc), rc.files.written);
  EXPECT_EQ(readfile(base(1)), "ABANDON 16\r\n\tABANDONED 2\r\n");
}

TEST_F(BaseUpdateTest, RewritesTheFileUnderTheNameItHasOnDisk) {
  const std::string dir = h.dir.path();
  writefile(dir + "basewrd1.TXT", "abandon 10\r\n");
  writefile(base(2), "");
  writefile(base(3), "");
  start();

  kestrom::updatebaselists(kestrom::listrun(rc), rc.files.written);

  EXPECT_EQ(readfile(dir + "basewrd1.TXT"), "ABANDON 13\r\n");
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
    kestrom::updatebaselists(kestrom::listrun(rc), rc.files.written);
    kestrom::closetempfiles(rc.store, rc.files);

    EXPECT_EQ(readfile(file), "ABANDON 13\r\n");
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
  kestrom::TListUpdate update(kestrom::listrun(rc), press);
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

  kestrom::updatebaselists(kestrom::listrun(rc), rc.files.written);

  const std::vector<std::string> memo = {updating(1), updating(2),
                                         "ERROR Could not update " + base(2) +
                                             ", it is left as it was: " + base(2) + ": " +
                                             std::strerror(ENOENT),
                                         updating(3)};
  EXPECT_EQ(screen.memo, memo);
  EXPECT_EQ(readfile(base(3)), "ABANDON 13\r\n");
  EXPECT_FALSE(exists(base(2)));
}

TEST_F(BaseUpdateTest, ReadOnlyFolderKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop the superuser";
  const std::string lists = h.dir.path() + "lists/";
  ASSERT_EQ(::mkdir(lists.c_str(), 0777), 0);
  const std::string original = "abandon 10\n";
  for (int n = 1; n <= 3; ++n) writefile(lists + "BASEWRD" + std::to_string(n) + ".txt", original);
  rc.settings.progdir = lists;
  start();
  ASSERT_EQ(::chmod(lists.c_str(), 0555), 0);
  struct Writable {
    std::string folder;
    ~Writable() { ::chmod(folder.c_str(), 0777); }
  } writable{lists};

  kestrom::updatebaselists(kestrom::listrun(rc), rc.files.written);

  EXPECT_EQ(readfile(lists + "BASEWRD1.txt"), original);
  EXPECT_EQ(screen.memo.at(1), "ERROR Could not update " + lists +
                                   "BASEWRD1.txt, it is left as it was: " + lists +
                                   "BASEWRD1.txt: " + std::strerror(EACCES));
  EXPECT_EQ(screen.memo.size(), 6u);  // every file tried
}

}  // namespace
