// The stop list: reading the stop file, the "Use Stop List" box, and the pass that sets the stop
// words of the texts apart under list 33.
#include "kestrom/core/lists/stop_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kestrom/core/lists/base_lists.h"
#include "kestrom/core/press/run_driver.h"
#include "kestrom/core/store/family_tree.h"
#include "kestrom/core/store/word_tree.h"
#include "test_support.h"

namespace {

using kestrom::TOption;
using kestrom::TWordNode;
using testing_support::writefile;
using Words = std::vector<std::string>;

class StopListTest : public ::testing::Test {
 protected:
  // The body runs before the members are destroyed, so rc is still alive here. It also runs after
  // a test that never called start().
  ~StopListTest() override { kestrom::closetempfiles(rc.store, rc.files); }

  // Starts a run with the given base word files 1 to 3 and the stop list from the given lines.
  void start(const std::vector<std::string>& bases, const std::string& stoplines) {
    for (int n = 1; n <= 3; ++n)
      writefile(h.dir.path() + "BASEWRD" + std::to_string(n) + ".txt", bases.at(n - 1));
    writefile("stop.txt", stoplines);
    rc.settings.stopwords = std::make_unique<Words>();
    kestrom::readstoplist(rc.settings, rc.log, "stop.txt");
    kestrom::startrun(rc, h.boxed());
    ASSERT_FALSE(rc.control.stoprun);
  }
  // Reads the words into the type tree as the scanner would, tokens counted.
  void text(int slot, std::initializer_list<const char*> words) {
    rc.control.curslot = slot;
    for (const char* w : words) {
      testing_support::addtype(rc, w);
      ++rc.counts.totaltokens;
    }
  }
  TWordNode find(kestrom::TRoots& roots, const std::string& word) {
    return testing_support::findnode(rc, roots, word);
  }

  // Declared before the two references below, which are bound to its members and so need it
  // constructed first.
  testing_support::Harness h;
  kestrom::HeadlessScreen& screen = h.screen;
  kestrom::TRunContext& rc = h.rc;
};

TEST_F(StopListTest, TakesTheFirstThirtyCharactersOfEveryLineInUpperCase) {
  writefile("stop.txt",
            "the\r\nof\r\nThe\r\n\r\n"
            "and \r\n"                               // the trailing blank stays
            "abcdefghijklmnopqrstuvwxyzabcdefghi\n"  // 35 characters
            "\xe9t\xe9\r\n");                        // upper-cased in Windows-1252
  kestrom::readstoplist(rc.settings, rc.log, "stop.txt");
  ASSERT_TRUE(rc.settings.stopwords);
  // Seven lines give six entries in byte order: "The" falls together with "the", the empty line
  // stays as "", and the 35 letters are cut to 26 + 4.
  EXPECT_EQ(*rc.settings.stopwords,
            (Words{"", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", "AND ", "OF", "THE", "\xc9T\xc9"}));
  EXPECT_TRUE(kestrom::isstopword(rc.settings, "The"));
  // The stored entry is "AND " with its blank, and the comparison is exact.
  EXPECT_FALSE(kestrom::isstopword(rc.settings, "AND"));
}

TEST_F(StopListTest, PassMovesStopWordsInNoListToListThirtyThree) {
  screen.setoption(TOption::kUseStopList, true);
  start({"cat\n\tin\n", "", ""}, "the\nand \nof\nin\n");
  text(1, {"THE", "THE", "AND", "OF", "CAT", "IN"});
  text(2, {"THE", "AND", "IN"});
  kestrom::readbaselists(kestrom::listrun(rc, h.press.lists));
  ASSERT_EQ(rc.counts.othertypes, 3);

  kestrom::processstopwords(kestrom::listrun(rc, h.press.lists));

  struct Type {
    const char* word;
    int listnum;
  };
  for (Type t : {Type{"THE", 33}, Type{"OF", 33},
                 Type{"AND", 34},  // "AND " with its blank matches no word of the texts
                 Type{"IN", 1},    // a member of a family whose headword is no stop word
                 Type{"CAT", 1}}) {
    SCOPED_TRACE(t.word);
    EXPECT_EQ(find(rc.trees.typeroots, t.word).listnum, t.listnum);
  }
  EXPECT_EQ(find(rc.trees.famroots, "CAT").listnum, 100);
  EXPECT_EQ(rc.counts.othertypes, 1);
  EXPECT_EQ(rc.counts.totaltokens, 9 - 3 - 1);
}

TEST_F(StopListTest, LoadingFilesStopFamiliesUnderThirtyThreeOnlyWhileTheBoxIsTicked) {
  struct Case {
    bool ticked;
    int list;
  };
  for (Case c : {Case{true, 33}, Case{false, 1}}) {
    SCOPED_TRACE(c.ticked);
    screen.setoption(TOption::kUseStopList, c.ticked);
    start({"the\n\tthose\n", "", ""}, "the\n");
    text(1, {"THE", "THOSE"});

    kestrom::readbaselists(kestrom::listrun(rc, h.press.lists));

    EXPECT_EQ(rc.counts.listheads[c.list], 1);
    EXPECT_EQ(rc.counts.listtypes[c.list], 2);
    EXPECT_EQ(rc.counts.listfams[c.list], 1);
    EXPECT_EQ(find(rc.trees.typeroots, "THE").listnum, c.list);
    EXPECT_EQ(find(rc.trees.typeroots, "THOSE").listnum, c.list);
    EXPECT_EQ(find(rc.trees.famroots, "THE").listnum, c.list * 100);
    kestrom::closetempfiles(rc.store, rc.files);
  }
}

// A headless screen that also records whether each question offered a Cancel button.
class RecordingScreen : public kestrom::HeadlessScreen {
 public:
  bool confirm(const std::string& text, kestrom::TButtons buttons) override {
    withcancel.push_back(buttons == kestrom::TButtons::kOkCancel);
    return HeadlessScreen::confirm(text, buttons);
  }
  std::vector<bool> withcancel;
};

TEST(UseStopListClickTest, TicksChoosesAndUnticks) {
  struct Case {
    const char* what;
    bool ticked;
    std::optional<std::string> chosen;
    std::deque<bool> answers;
    bool stillticked;
    std::optional<Words> stopwords;
    Words boxes;
  };
  const Words missing = {"File gone.txt does not exist"};
  const std::vector<Case> cases = {
      {"unticked", false, std::nullopt, {}, false, std::nullopt, {}},
      {"dialog cancelled", true, std::nullopt, {}, false, std::nullopt, {}},
      {"file chosen", true, "stop.txt", {}, true, Words{"OF", "THE"}, {}},
      // Still ticked, with no list: a press is refused until a list that can be read is chosen.
      {"missing file, OK", true, "gone.txt", {true}, true, std::nullopt, missing},
      {"missing file, closed", true, "gone.txt", {false}, false, std::nullopt, missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ScratchDir dir;
    RecordingScreen screen;
    kestrom::TRunContext rc{screen};
    rc.settings.progdir = dir.path();
    writefile("stop.txt", "the\r\nof\r\n");
    rc.settings.stopwords = std::make_unique<Words>(Words{"OLD"});  // from an earlier choice
    screen.setoption(TOption::kUseStopList, c.ticked);
    screen.answers = c.answers;

    kestrom::UseStopListClick(rc.settings, rc.screen, rc.log, c.chosen);

    EXPECT_EQ(screen.option(TOption::kUseStopList), c.stillticked);
    if (c.stopwords) {
      ASSERT_TRUE(rc.settings.stopwords);
      EXPECT_EQ(*rc.settings.stopwords, *c.stopwords);
    } else {
      EXPECT_FALSE(rc.settings.stopwords);
    }
    EXPECT_EQ(screen.boxes, c.boxes);
    EXPECT_EQ(screen.withcancel, std::vector<bool>(c.boxes.size(), false));  // OK only
  }
}

// A press with "Use Stop List" ticked whose list could not be read (missing, a folder) is refused
// before a text is read, as one with a supplementary list that cannot be read: no results and
// no report claim a stop list that was not used.
TEST(UseStopListClickTest, APressWithAStopListThatCouldNotBeReadIsRefused) {
  for (const char* chosen : {"gone.txt", "folder"}) {
    SCOPED_TRACE(chosen);
    testing_support::Harness h;
    testing_support::writeownwordlists();
    writefile("a.txt", "The cat.\r\n");
    std::filesystem::create_directory("folder");
    h.rc.settings.resultsname = "out.txt";
    h.press.texts = {"a.txt"};
    h.screen.setoption(TOption::kUseStopList, true);
    h.screen.answers = {true};
    kestrom::UseStopListClick(h.rc.settings, h.rc.screen, h.rc.log, std::string(chosen));
    ASSERT_TRUE(h.screen.option(TOption::kUseStopList));

    h.run();

    EXPECT_TRUE(h.rc.control.stoprun);
    const std::string reason =
        chosen == std::string("folder") ? "Is a directory" : "No such file or directory";
    EXPECT_NE(std::find(h.screen.memo.begin(), h.screen.memo.end(),
                        "ERROR Stop list " + std::string(chosen) + " cannot be read: " + reason +
                            ", cannot run"),
              h.screen.memo.end());
    EXPECT_FALSE(testing_support::exists("out.txt"));
  }
}

}  // namespace
