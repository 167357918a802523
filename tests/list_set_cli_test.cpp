// List sets on the command line: "kestrom lists", --list-set, the default set for a folder of
// texts without lists, and the one message when no lists can be found.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

using testing_support::Outcome;
using testing_support::readfile;
using testing_support::writefile;

// Runs the built program and checks its exit status, its output and the files it writes when word
// lists come from a list set. Each test starts with a scratch folder holding a text and two sets,
// one complete and one whose only list file is missing. The environment variable KESTROM_LISTS
// points the program at these sets, so a test sets or clears it before the run it concerns.
Outcome kestrom(const std::string& args) { return testing_support::runprogram(KESTROM_BIN, args); }

class ListSetCliTest : public ::testing::Test {
 protected:
  // The text has 11 tokens: list 1 covers the, in, said, the; list 2 covers met; places.txt covers
  // Lagos; Okafor comes twice and is in no list. The percentages expected below rest on these
  // numbers.
  void SetUp() override {
    writefile("a.txt", "The government met Okafor in Lagos. Okafor said the economy grew.\r\n");
    std::filesystem::create_directories("sets/tiny");
    writefile("sets/tiny/set.json",
              R"({"name": "tiny", "title": "Tiny", "licence": "CC0",
                  "lists": [{"file": "BASEWRD1.txt"}, {"file": "BASEWRD2.txt"}],
                  "supplements": [{"file": "places.txt", "kind": "names"}]})");
    writefile("sets/tiny/BASEWRD1.txt", "THE\nIN\nSAY\n\tSAID\n");
    writefile("sets/tiny/BASEWRD2.txt", "MEET\n\tMET\n");
    writefile("sets/tiny/places.txt", "LAGOS\n");
    std::filesystem::create_directories("sets/broken");
    writefile("sets/broken/set.json",
              R"({"name": "broken", "title": "B", "licence": "CC0",
                  "lists": [{"file": "BASEWRD1.txt"}]})");
  }
  // The environment belongs to the whole test process, so a value left set would steer the program
  // in later tests too.
  void TearDown() override { unsetenv("KESTROM_LISTS"); }
  void localsets() { setenv("KESTROM_LISTS", (dir.path() + "sets").c_str(), 1); }

  testing_support::ScratchDir dir;
};

TEST_F(ListSetCliTest, ListsTheInstalledSets) {
  const Outcome o = kestrom("lists");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("ngsl           4     3763  CC BY-SA 4.0"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("open-25       25    25000"), std::string::npos) << o.out;

  localsets();
  const Outcome local = kestrom("lists");
  EXPECT_EQ(local.status, 1);  // the broken set is told, the others listed
  // Two lists with four families: THE, IN, SAY and MEET. SAID and MET are members behind a tab and
  // LAGOS is in a supplement, so they do not count.
  EXPECT_NE(local.out.find("tiny           2        4  CC0"), std::string::npos) << local.out;
  EXPECT_NE(local.out.find("supplementary: places.txt (names)"), std::string::npos) << local.out;
  EXPECT_EQ(local.err, "kestrom: list set broken: " + dir.path() +
                           "sets/broken/BASEWRD1.txt: named in set.json but not there\n");
}

TEST_F(ListSetCliTest, RunsAgainstASetByNameOrTheDefault) {
  localsets();
  Outcome o = kestrom("--yes --list-set tiny -o out_kestrom.txt a.txt");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out.rfind("Base word files: the list set tiny (Tiny, 2 lists), ", 0), 0u) << o.out;
  // The set's supplementary list counts; the name found beside it too.
  EXPECT_NE(readfile("out_kestrom.txt").find("\r\nplaces                        1/ 9.1"),
            std::string::npos);
  // 5 of 11 tokens are in the lists, 45.45 %, shown as 45.4; two Okafor and one Lagos make it 8 of
  // 11, 72.7 %.
  EXPECT_NE(o.out.find("Coverage 45.4 % with lists 1-2; 72.7 % with 2 name tokens and 1 "
                       "supplementary token known"),
            std::string::npos)
      << o.out;

  o = kestrom("--yes --list-set tiny --no-supplement -o out_kestrom.txt a.txt");
  ASSERT_EQ(o.status, 0) << o.err;
  // With --no-supplement the row must be gone, though set.json still names places.txt.
  EXPECT_EQ(readfile("out_kestrom.txt").find("\r\nplaces "), std::string::npos);

  // A folder of texts without lists takes the default set and says so.
  unsetenv("KESTROM_LISTS");
  o = kestrom("--yes -o out_kestrom.txt a.txt");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out.rfind("Base word files: the list set ngsl (", 0), 0u) << o.out;
  EXPECT_NE(o.out.find("no BASEWRD1.txt in the current folder"), std::string::npos);
  EXPECT_NE(readfile("out_kestrom.txt").find("ngsl/BASEWRD4.txt"), std::string::npos);
}

TEST_F(ListSetCliTest, NoListsIsOneMessageAndNoRun) {
  localsets();
  const std::string hint =
      "; name a folder of lists with -d DIR or an installed list set with --list-set NAME "
      "(\"kestrom lists\" shows them)\n";
  // The folder sets exists but holds only subfolders. The broken set gets no hint: it was found,
  // and its message names the missing file.
  const std::pair<const char*, std::string> cases[] = {
      {"-d sets", "kestrom: no base word files in sets/ (BASEWRD1.txt not found)" + hint},
      {"--list-set none", "kestrom: no list set \"none\" is installed" + hint},
      {"--list-set broken", "kestrom: list set broken: " + dir.path() +
                                "sets/broken/BASEWRD1.txt: named in set.json but not there\n"},
  };
  for (const auto& [args, err] : cases) {
    const Outcome o = kestrom("--yes -o out_kestrom.txt " + std::string(args) + " a.txt");
    EXPECT_EQ(o.status, 1) << args;
    EXPECT_EQ(o.err, err) << args;
    EXPECT_EQ(o.out, "") << args;
    EXPECT_FALSE(testing_support::exists("out_kestrom.txt")) << args;
  }
  // Status 2 sets a clash of options apart from the status 1 of lists that cannot be used.
  EXPECT_EQ(kestrom("-d sets --list-set tiny a.txt").status, 2);  // one or the other
}

}  // namespace
