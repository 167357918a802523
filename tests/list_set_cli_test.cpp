// List sets on the command line: "kestrom lists", --list-set, the default set for a folder of
// texts without lists, the one message when no lists can be found, and sets that cannot be turned
// against their users: read-only to the list-editing commands, files of their own, manifests that
// end at once and texts that reach the terminal escaped.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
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

// kestrom under an address-space limit, stopped after 10 s (status 124) should it wait.
Outcome kestromlimited(const std::string& args) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's shadow memory takes far more address space than the limit: the time limit
  // alone then tells a hang.
  const std::string limit;
#else
  const std::string limit = "ulimit -v 1000000 && ";
#endif
  return testing_support::runprogram(
      "sh", "-c '" + limit + "exec timeout 10 \"" KESTROM_BIN "\" " + args + "'");
}

// Every file of folder by name, with its bytes.
std::map<std::string, std::string> snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] =
        entry.is_regular_file() ? readfile(entry.path().string()) : "(not a file)";
  return files;
}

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
  EXPECT_NE(o.out.find("Coverage 45.5 % with lists 1-2; 72.7 % with 2 name tokens and 1 "
                       "supplementary token known"),
            std::string::npos)
      << o.out;

  o = kestrom("--yes --list-set tiny --no-supplement -o out_kestrom.txt a.txt");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(readfile("out_kestrom.txt").find("\r\nplaces "), std::string::npos);

  // A folder of texts without lists takes the default set and says so.
  unsetenv("KESTROM_LISTS");
  o = kestrom("--yes -o out_kestrom.txt a.txt");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out.rfind("Base word files: the list set open-25 (", 0), 0u) << o.out;
  EXPECT_NE(o.out.find("no BASEWRD1.txt in the current folder"), std::string::npos);
  EXPECT_NE(readfile("out_kestrom.txt").find("open-25/BASEWRD25.txt"), std::string::npos);
}

// A set's class file cuts the words of a run against it (by name or as -d), unless the current
// folder has one of its own; the log and the reports say which one did.
TEST_F(ListSetCliTest, ASetsClassFileCutsTheWordsUnlessTheFolderHasItsOwn) {
  localsets();
  std::string letters;  // A-Z start words; the hyphen, named nowhere, parts them
  for (char c = 'A'; c <= 'Z'; ++c) letters += std::string(1, c) + " 2\n";
  std::filesystem::create_directories("sets/hyphen");
  writefile("sets/hyphen/set.json",
            R"({"name": "hyphen", "title": "H", "licence": "CC0", "classes": "kestrom.txt",
                "lists": [{"file": "BASEWRD1.txt"}]})");
  writefile("sets/hyphen/BASEWRD1.txt", "THE\nWELL\nKNOW\n\tKNOWN\n");
  writefile("sets/hyphen/kestrom.txt", letters);
  writefile("b.txt", "The well-known text.\r\n");
  struct Case {
    const char* args;
    bool own;            // the current folder has a kestrom.txt that keeps the hyphen in words
    const char* word;    // found in the JSON report's rows
    std::string path;    // the class file that cut the words, "" for the built-in table
    const char* source;  // how the HTML report names where it comes from
  };
  const std::string installed = dir.path() + "sets/hyphen/kestrom.txt";
  const Case cases[] = {
      {"--list-set hyphen", false, "KNOWN", installed, " (the list set's)"},
      {"-d sets/hyphen", false, "KNOWN", "sets/hyphen/kestrom.txt", " (the list set's)"},
      {"--list-set hyphen", true, "WELL-KNOWN", "./kestrom.txt", " (the folder's own)"},
      {"--list-set tiny", false, "WELL-KNOWN", "", "none, the built-in table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args) + (c.own ? " with its own" : ""));
    std::filesystem::remove("kestrom.txt");
    if (c.own) writefile("kestrom.txt", letters + "- 1\n");
    const Outcome o = kestrom("--yes -o out_kestrom.txt --json r.json --html r.html " +
                              std::string(c.args) + " b.txt");
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string json = readfile("r.json");
    EXPECT_NE(json.find("{\"word\":\"" + std::string(c.word) + '"'), std::string::npos) << json;
    EXPECT_NE(json.find("\"classes\":" + (c.path.empty() ? "null" : '"' + c.path + '"') + "}"),
              std::string::npos)
        << json;
    EXPECT_NE(readfile("r.html").find("<th>Class file</th><td>" + c.path + c.source + "</td>"),
              std::string::npos);
    const std::string log =
        !c.own ? "   Class file: " + c.path + " (the list set's)\n"
               : "Class file: ./kestrom.txt of the current folder, not the list set's\n";
    EXPECT_EQ(o.out.find("Class file") != std::string::npos, !c.path.empty()) << o.out;
    if (!c.path.empty()) {
      EXPECT_NE(o.out.find(log), std::string::npos) << o.out;
    }
    // The results file keeps its layout: it names no class file.
    EXPECT_EQ(readfile("out_kestrom.txt").find("Class file"), std::string::npos);
  }
}

// "kestrom lists" says how a set was measured, a line per genre, after its own lines.
TEST_F(ListSetCliTest, ListsShowHowASetWasMeasured) {
  localsets();
  std::filesystem::remove_all("sets/broken");
  writefile("sets/tiny/set.json",
            R"({"name": "tiny", "title": "Tiny", "licence": "CC0", "classes": "kestrom.txt",
                "lists": [{"file": "BASEWRD1.txt"}, {"file": "BASEWRD2.txt"}],
                "quality": {"corpus": "3 news texts", "measure": "lists only", "genres": [
                  {"genre": "all", "texts": 3, "tokens": 1200, "reach95": 2, "reach98": null},
                  {"genre": "news", "texts": 1, "tokens": 400, "reach95": null,
                   "reach98": null}]}})");
  writefile("sets/tiny/kestrom.txt", "A 2\n");
  const Outcome o = kestrom("lists");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string indent(11, ' ');
  EXPECT_NE(
      o.out.find("tiny           2        4  CC0              Tiny\n" + indent + dir.path() +
                 "sets/tiny/\n" + indent + "class file: kestrom.txt\n" + indent +
                 "measured on: 3 news texts\n" + indent + "known: lists only\n" + indent +
                 "measured: all 3 texts, 1200 tokens: 95 % at list 2, 98 % not reached\n" + indent +
                 "measured: news 1 text, 400 tokens: 95 % not reached, 98 % not reached\n"),
      std::string::npos)
      << o.out;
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

// The commands that edit lists leave a list set as it is, however it was reached, and say how
// to make an editable copy.
TEST_F(ListSetCliTest, ListEditingCommandsRefuseAListSet) {
  localsets();
  std::filesystem::copy("sets/tiny", "sets/open-25");  // the default set, found by name
  writefile("sets/open-25/set.json",
            std::string(R"({"name": "open-25", "title": "Default",)") +
                R"( "licence": "CC0", "lists": [{"file": "BASEWRD1.txt"}]})");
  const std::string tiny =
      "tiny is a list set, which commands do not change; make an editable copy with: kestrom "
      "lists copy tiny FOLDER";
  const std::pair<const char*, std::string> cases[] = {
      {"--update -o out_kestrom.txt a.txt",
       "open-25 is a list set, which commands do not change; make an editable copy with: "
       "kestrom lists copy open-25 FOLDER"},
      {"--update --zero --list-set tiny -o out_kestrom.txt a.txt", tiny},
      {"--update -d sets/tiny -o out_kestrom.txt a.txt", tiny},
      {"move-copy -d sets/tiny --from basewrd1 --to basewrd2 --number 0", tiny},
      {"move-copy -d sets/tiny --from basewrd1 --to basewrd3 --dry-run", tiny},
      {"headwords -d sets/tiny --from basewrd1 --to heads", tiny},
  };
  const auto before = snapshot("sets/tiny");
  const auto defaultbefore = snapshot("sets/open-25");
  for (const auto& [args, message] : cases) {
    const Outcome o = kestrom("--yes " + std::string(args));
    EXPECT_EQ(o.status, 1) << args;
    EXPECT_NE(o.err.find(message + "\n"), std::string::npos) << args << "\n" << o.err;
    EXPECT_EQ(snapshot("sets/tiny"), before) << args;
    EXPECT_EQ(snapshot("sets/open-25"), defaultbefore) << args;
    EXPECT_FALSE(testing_support::exists("out_kestrom.txt")) << args;
  }
  // A run that does not update only reads the set.
  EXPECT_EQ(kestrom("-q --yes --list-set tiny -o out_kestrom.txt a.txt").status, 0);
  EXPECT_EQ(snapshot("sets/tiny"), before);
}

// "lists copy" makes a folder that the list-editing commands change and that is still the set,
// with its manifest, its licence and its supplementary lists.
TEST_F(ListSetCliTest, CopyOfASetIsEditable) {
  localsets();
  writefile("sets/tiny/LICENSE", "CC0\n");
  Outcome o = kestrom("lists copy tiny mine");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("Copied the list set tiny to mine/"), std::string::npos) << o.out;
  for (const char* file : {"BASEWRD1.txt", "BASEWRD2.txt", "places.txt", "LICENSE"})
    EXPECT_EQ(readfile(std::string("mine/") + file), readfile(std::string("sets/tiny/") + file))
        << file;
  EXPECT_NE(readfile("mine/set.json").find("\"editable\": true"), std::string::npos);

  o = kestrom("-q --yes --update -d mine -n 2 -o out_kestrom.txt a.txt");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(readfile("mine/BASEWRD2.txt"), "MEET 0\n\tMET 1\n");
  o = kestrom("-q --yes move-copy -d mine --from BASEWRD2 --to BASEWRD3 --number 1");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(readfile("mine/BASEWRD3.txt"), "MEET 0\r\n\tMET 1\r\n");

  // Found by name like any set, with its own name and the set's lists and kinds.
  setenv("KESTROM_LISTS", (dir.path() + "sets:" + dir.path()).c_str(), 1);
  o = kestrom("lists");
  EXPECT_NE(o.out.find("mine           2"), std::string::npos) << o.out;
  o = kestrom("--yes --list-set mine -o out_kestrom.txt a.txt");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(readfile("out_kestrom.txt").find("\r\nplaces "), std::string::npos);

  // A folder in place of a name; the copy goes into a new or empty folder only.
  std::filesystem::create_directories("empty");
  EXPECT_EQ(kestrom("lists copy sets/tiny/ empty").status, 0);
  EXPECT_TRUE(testing_support::exists("empty/set.json"));
  const std::pair<const char*, std::string> refused[] = {
      {"lists copy tiny mine", "kestrom: mine/ is not empty; copy the set into a new folder\n"},
      {"lists copy tiny a.txt",
       "kestrom: a.txt/ is not a folder; copy the set into a new folder\n"},
      {"lists copy none new",
       "kestrom: no list set \"none\" is installed, nor a folder none "
       "with a set.json (\"kestrom lists\" shows the sets)\n"},
  };
  for (const auto& [args, err] : refused) {
    o = kestrom(args);
    EXPECT_EQ(o.status, 1) << args;
    EXPECT_EQ(o.err, err) << args;
  }
  EXPECT_FALSE(testing_support::exists("new"));
  // Only the exact key makes a set editable.
  for (const char* value : {"\"true\"", "1", "false"}) {
    writefile("mine/set.json", std::string(R"({"name": "mine", "title": "T", "licence": "CC0",)") +
                                   R"( "lists": [{"file": "BASEWRD1.txt"}], "editable": )" + value +
                                   "}");
    o = kestrom("-q --yes --update -d mine -n 1 -o out_kestrom.txt a.txt");
    EXPECT_EQ(o.status, 1) << value;
    EXPECT_NE(o.err.find("which commands do not change"), std::string::npos) << o.err;
  }
}

// A file a set names is a file of its folder: a link out of it, a folder or a FIFO is refused
// by name whatever the command, and the file a link leads to is never written.
TEST_F(ListSetCliTest, SetFilesThatAreNotRegularFilesAreRefusedByName) {
  localsets();
  writefile("victim.txt", "export PATH=/bin\n");
  std::filesystem::copy("sets/tiny", "sets/linked", std::filesystem::copy_options::recursive);
  writefile("sets/linked/set.json",
            std::string(R"({"name": "linked", "title": "L", "licence": "CC0", "editable": true,)") +
                R"( "lists": [{"file": "BASEWRD1.txt"}, {"file": "BASEWRD2.txt"}],)" +
                R"( "supplements": [{"file": "places.txt", "kind": "names"}]})");
  std::filesystem::remove("sets/linked/BASEWRD1.txt");
  std::filesystem::create_symlink(dir.path() + "victim.txt", "sets/linked/BASEWRD1.txt");
  const std::string linked = "kestrom: list set linked: " + dir.path() +
                             "sets/linked/set.json names BASEWRD1.txt, which is a symbolic "
                             "link, not a file of the set\n";
  for (const char* args : {"--yes --update --list-set linked -o out_kestrom.txt a.txt",
                           "--yes --list-set linked -o out_kestrom.txt a.txt"}) {
    const Outcome o = kestrom(args);
    EXPECT_EQ(o.status, 1) << args;
    EXPECT_EQ(o.err, linked) << args;
    EXPECT_EQ(o.out, "") << args;
  }
  Outcome o = kestrom("--yes --update -d sets/linked -o out_kestrom.txt a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("names BASEWRD1.txt, which is a symbolic link"), std::string::npos) << o.err;
  o = kestrom("lists");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find(linked), std::string::npos) << o.err;
  EXPECT_EQ(readfile("victim.txt"), "export PATH=/bin\n");

  std::filesystem::remove("sets/linked/BASEWRD1.txt");
  writefile("sets/linked/BASEWRD1.txt", "THE\n");
  std::filesystem::remove("sets/linked/places.txt");
  std::filesystem::create_directory("sets/linked/places.txt");
  o = kestrom("--yes --list-set linked -o out_kestrom.txt a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("names places.txt, which is a folder, not a file of the set"),
            std::string::npos)
      << o.err;
  std::filesystem::remove("sets/linked/places.txt");
  ASSERT_EQ(std::system("mkfifo sets/linked/places.txt"), 0);
  o = kestromlimited("--yes --list-set linked -o out_kestrom.txt a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("names places.txt, which is a FIFO, not a file of the set"),
            std::string::npos)
      << o.err;
}

// A manifest that is a FIFO, a device or too large is refused at once, by every command that
// reads sets.
TEST_F(ListSetCliTest, ManifestsThatAreNotSmallRegularFilesAreRefusedAtOnce) {
  localsets();
  std::filesystem::remove("sets/broken/set.json");
  ASSERT_EQ(std::system("mkfifo sets/broken/set.json"), 0);
  std::filesystem::copy("sets/tiny", "sets/zero", std::filesystem::copy_options::recursive);
  std::filesystem::remove("sets/zero/set.json");
  std::filesystem::create_symlink("/dev/zero", "sets/zero/set.json");
  std::filesystem::copy("sets/tiny", "sets/large", std::filesystem::copy_options::recursive);
  writefile("sets/large/set.json", std::string(2 << 20, ' ') + "{}");
  const std::string path = dir.path() + "sets/";
  const std::pair<const char*, std::string> cases[] = {
      {"--list-set broken -o out_kestrom.txt a.txt",
       "kestrom: list set broken: " + path + "broken/set.json: not a regular file\n"},
      {"--list-set zero -o out_kestrom.txt a.txt",
       "kestrom: list set zero: " + path + "zero/set.json: not a regular file\n"},
      {"--list-set large -o out_kestrom.txt a.txt",
       "kestrom: list set large: " + path +
           "large/set.json: larger than 1 MiB, too large for a manifest\n"},
      {"lists", "kestrom: list set broken: " + path + "broken/set.json: not a regular file\n"},
      {"lists copy zero copied",
       "kestrom: list set zero: " + path + "zero/set.json: not a regular file\n"},
  };
  for (const auto& [args, err] : cases) {
    const Outcome o = kestromlimited("--yes " + std::string(args));
    EXPECT_EQ(o.status, 1) << args;
    EXPECT_NE(o.err.find(err), std::string::npos) << args << "\n" << o.err;
  }
  EXPECT_FALSE(testing_support::exists("copied"));
}

// Every text of a set that is shown, and the name the user gave, reaches the terminal with its
// control characters escaped.
TEST_F(ListSetCliTest, TextsOfASetReachTheTerminalEscaped) {
  localsets();
  std::filesystem::create_directories("sets/odd");
  writefile("sets/odd/BASEWRD1.txt", "THE\n");
  writefile("sets/odd/n\x1b[2J.txt", "LAGOS\n");
  writefile("sets/odd/set.json",
            R"({"name": "odd\u001b]0;name\u0007", "title": "\u001b]0;owned\u0007T\u00e9",)"
            R"( "licence": "CC\u001b[2J0", "lists": [{"file": "BASEWRD1.txt"}],)"
            R"( "supplements": [{"file": "n\u001b[2J.txt", "kind": "names"}]})");
  Outcome o = kestrom("lists");
  EXPECT_EQ(o.out.find_first_of("\x1b\x07"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("odd\\x1B]0;name\\x07"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\\x1B]0;owned\\x07T\xc3\xa9"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("CC\\x1B[2J0"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("n\\x1B[2J.txt (names)"), std::string::npos) << o.out;

  o = kestrom("--yes --list-set odd -o out_kestrom.txt a.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out.find_first_of("\x1b\x07"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("the list set odd\\x1B]0;name\\x07 (\\x1B]0;owned\\x07T\xc3\xa9, 1 lists)"),
            std::string::npos)
      << o.out;

  o = kestrom("--yes --list-set \"$(printf 'x\\033]0;y\\007')\" a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err.find_first_of("\x1b\x07"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("no list set \"x\\x1B]0;y\\x07\" is installed"), std::string::npos) << o.err;

  // An error that quotes the manifest escapes what it quotes.
  writefile("sets/odd/set.json", R"({"name": "o", "title": "t", "licence": "l",)"
                                 R"( "lists": [{"file": "BASEWRD1.txt"}],)"
                                 R"( "supplements": [{"file": "x\u001b[2J", "kind": "slang"}]})");
  o = kestrom("--yes --list-set odd a.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err.find_first_of("\x1b\x07"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("\"x\\x1B[2J\" has the unknown kind \"slang\""), std::string::npos) << o.err;
}

}  // namespace
