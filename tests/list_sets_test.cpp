// List sets: manifests read from text, their errors, and sets found by name.
#include "kestrom/core/lists/list_sets.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>

#include "common/textfile.h"
#include "test_support.h"

namespace {

using testing_support::writefile;

// Shared by the parse tests and the fixture below. It leaves out "classes", "quality" and
// "editable", so it also stands for a manifest without the optional keys. The text must end in its
// closing brace with nothing after it, because tests cut off that last character and append
// further keys.
const char* const kGood = R"({"name": "tiny", "title": "Tiny lists", "licence": "CC0",
  "description": "two lists", "source": "made by hand", "attribution": "us",
  "lists": [{"file": "BASEWRD1.txt", "title": "first"}, {"file": "BASEWRD2.txt"}],
  "supplements": [{"file": "names.txt", "kind": "names", "title": "Proper names"}]})";

TEST(ListSetTest, ReadsAManifest) {
  // The parser works on the text alone: this test creates no sets/tiny folder. The folder is
  // passed without a trailing slash and comes back with one, and the supplement's path checked at
  // the end is that folder with the file name put after it.
  const kestrom::TListSet set = kestrom::parselistset("sets/tiny", kGood);
  EXPECT_EQ(set.folder, "sets/tiny/");
  EXPECT_EQ(set.name, "tiny");
  EXPECT_EQ(set.title, "Tiny lists");
  EXPECT_EQ(set.licence, "CC0");
  // ASSERT, not EXPECT, because the lines after it index the vector and must not run when it is
  // too short.
  ASSERT_EQ(set.lists.size(), 2u);
  EXPECT_EQ(set.lists[0].title, "first");
  EXPECT_EQ(set.lists[1].file, "BASEWRD2.txt");
  ASSERT_EQ(set.supplements.size(), 1u);
  EXPECT_EQ(set.supplements[0].kind, "names");
  EXPECT_EQ(set.supplementpaths(), std::vector<std::string>{"sets/tiny/names.txt"});
}

// "classes" and "quality" are optional: a manifest without them has neither, one with them
// carries the class file's name and each genre's figures, a reach of null as 0.
TEST(ListSetTest, ReadsTheClassFileAndTheQuality) {
  const kestrom::TListSet plain = kestrom::parselistset("sets/tiny", kGood);
  EXPECT_EQ(plain.classes, "");
  // With no class file the path stays empty instead of becoming the bare folder "sets/tiny/".
  EXPECT_EQ(plain.classespath(), "");
  EXPECT_FALSE(plain.quality);

  // Reopens the manifest by dropping its last brace. The appended text starts with a comma and
  // brings the closing braces of the genre, of "quality" and of the manifest itself.
  std::string text = kGood;
  text.pop_back();
  text += R"(, "classes": "kestrom.txt", "quality": {"corpus": "15 held-out texts",
      "measure": "names known", "genres": [
        {"genre": "all", "texts": 15, "tokens": 28018, "reach95": 1, "reach98": 2},
        {"genre": "fiction", "texts": 0, "tokens": 0, "reach95": null, "reach98": null}]}})";
  const kestrom::TListSet set = kestrom::parselistset("sets/tiny", text);
  EXPECT_EQ(set.classes, "kestrom.txt");
  EXPECT_EQ(set.classespath(), "sets/tiny/kestrom.txt");
  ASSERT_TRUE(set.quality);
  EXPECT_EQ(set.quality->corpus, "15 held-out texts");
  EXPECT_EQ(set.quality->measure, "names known");
  ASSERT_EQ(set.quality->genres.size(), 2u);
  // A reach is the number of a list, so 1 and 2 are both in range for this set of two lists; the
  // error cases below refuse a reach beyond the lists a set has.
  const kestrom::TListSetGenre& all = set.quality->genres[0];
  EXPECT_EQ(std::tie(all.genre, all.texts, all.tokens, all.reach95, all.reach98),
            std::make_tuple(std::string("all"), 15LL, 28018LL, 1, 2));
  // A written 0 is refused as a reach, as the error cases below show, so a 0 found here can be
  // told apart as null.
  EXPECT_EQ(set.quality->genres[1].reach95, 0);
  EXPECT_EQ(set.quality->genres[1].reach98, 0);
}

// The messages call the set "odd" after the folder passed in. They cannot rely on the manifest's
// own "name", which some of these texts lack or give as a number and others give as "n".
TEST(ListSetTest, ManifestErrorsNameTheSetAndTheFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"not json", "not JSON"},
      {R"({"name": 1e400})", "not JSON"},
      {"[1, 2]", "not a JSON object"},
      {R"({"title": "t", "licence": "l", "lists": [{"file": "BASEWRD1.txt"}]})", "no \"name\""},
      {R"({"name": 3, "title": "t", "licence": "l", "lists": []})", "\"name\" is not a text"},
      {R"({"name": "n", "title": "t", "lists": [{"file": "BASEWRD1.txt"}]})", "no \"licence\""},
      {R"({"name": "n", "title": "t", "licence": "l"})", "no \"lists\""},
      {R"({"name": "n", "title": "t", "licence": "l", "lists": []})", "names no list"},
      {R"({"name": "n", "title": "t", "licence": "l", "lists": [{"file": "BASEWRD2.txt"}]})",
       "list 1 is \"BASEWRD2.txt\", not \"BASEWRD1.txt\""},
      {R"({"name": "n", "title": "t", "licence": "l", "lists": [{"file": "../BASEWRD1.txt"}]})",
       "is not a file of the set"},
      {R"({"name": "n", "title": "t", "licence": "l", "lists": [{"file": "BASEWRD1.txt"}],
           "supplements": [{"file": "x.txt", "kind": "slang"}]})",
       "unknown kind \"slang\""},
      {R"({"name": "n", "title": "t", "licence": "l", "lists": [{"file": "BASEWRD1.txt"}],
           "supplements": [{"file": "x.txt"}]})",
       "no \"kind\""},
      {R"({"name": "n", "title": "t", "licence": "l", "lists": [{"file": "BASEWRD1.txt"}],
           "supplements": [{"file": "x.txt\u0000/etc", "kind": "names"}]})",
       "\"x.txt\\x00/etc\" is not a file of the set"},
      {R"({"name": "n", "title": "t", "licence": "l", "lists": [{"file": "BASEWRD1.txt"}],
           "supplements": [{"file": "\u001b]0;x", "kind": "n\u001b[2J"}]})",
       "\"\\x1B]0;x\" has the unknown kind \"n\\x1B[2J\""},
      {R"({"name": "n", "title": "t", "licence": "l", "lists": [{"file": "BASEWRD1.txt"}],
           "editable": "true"})",
       "\"editable\" is not true or false"},
  };
  // The same set with a bad class file or measure.
  const std::string one = R"({"name": "n", "title": "t", "licence": "l",
      "lists": [{"file": "BASEWRD1.txt"}], )";
  // Opens the contents of "quality" up to the middle of its first genre. Each case that uses it
  // supplies the figures and then closes the genre, the array and the object with }]}.
  const std::string genre = R"("corpus": "c", "measure": "m", "genres": [{"genre": "all", )";
  // Each text is one key added to the manifest begun above, which the loop closes with a brace. An
  // empty "classes" is an error although leaving the key out is not. A missing "reach98" gets the
  // same message as one of the wrong kind, so null has to be written out. The last case has a
  // reach of 2 in a set of one list.
  const std::pair<std::string, const char*> added[] = {
      {R"("classes": 1)", "\"classes\" is not a text"},
      {R"("classes": "../kestrom.txt")", "\"classes\" \"../kestrom.txt\" is not a file of the set"},
      {R"("classes": "")", "is not a file of the set"},
      {R"("quality": "good")", "\"quality\" is not an object"},
      {R"("quality": {"measure": "m", "genres": []})", "no \"corpus\""},
      {R"("quality": {"corpus": "a\nb", "measure": "m", "genres": []})",
       "\"quality\": \"corpus\" is not one line"},
      {R"("quality": {"corpus": "c", "measure": "m", "genres": []})",
       "\"genres\" is not a list of genres"},
      {R"("quality": {"corpus": "c", "measure": "m", "genres": [3]})", "a genre is no object"},
      {R"("quality": {)" + genre + R"("texts": -1, "tokens": 5, "reach95": 1, "reach98": 1}]})",
       "a genre's \"texts\" is not a whole number"},
      {R"("quality": {)" + genre + R"("texts": 1, "tokens": 5.5, "reach95": 1, "reach98": 1}]})",
       "a genre's \"tokens\" is not a whole number"},
      {R"("quality": {)" + genre + R"("texts": 1, "tokens": 5, "reach95": "1", "reach98": 1}]})",
       "a genre's \"reach95\" is not a list number or null"},
      {R"("quality": {)" + genre + R"("texts": 1, "tokens": 5, "reach95": 0, "reach98": 1}]})",
       "a genre's \"reach95\" is not a list number or null"},
      {R"("quality": {)" + genre + R"("texts": 1, "tokens": 5, "reach95": 1}]})",
       "a genre's \"reach98\" is not a list number or null"},
      {R"("quality": {)" + genre + R"("texts": 1, "tokens": 5, "reach95": 1, "reach98": 2}]})",
       "a genre's \"reach98\" is list 2, beyond the set's 1"},
  };
  for (const auto& [text, expected] : added) {
    try {
      kestrom::parselistset("sets/odd/", one + text + "}");
      // Reached only when nothing was thrown. An exception of another type passes the handler and
      // fails the test too.
      ADD_FAILURE() << "accepted " << text;
    } catch (const kestrom::TListSetError& e) {
      const std::string message = e.what();
      // rfind with position 0 can match only at the start, so this tests for a prefix; the next
      // check then finds the expected words anywhere in the message.
      EXPECT_EQ(message.rfind("list set odd: sets/odd/set.json: ", 0), 0u) << message;
      EXPECT_NE(message.find(expected), std::string::npos) << message;
    }
  }
  for (const auto& [text, expected] : cases) {
    try {
      kestrom::parselistset("sets/odd/", text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const kestrom::TListSetError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("list set odd: sets/odd/set.json: ", 0), 0u) << message;
      EXPECT_NE(message.find(expected), std::string::npos) << message;
    }
  }
}

// Gives each test a scratch folder with a good set, "tiny", and an unreadable one, "broken". Tests
// write through relative paths and compare results with dir.path(), so the two must mean the same
// folder. The member dir is constructed before SetUp runs and destroyed after TearDown.
class InstalledSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories("sets/tiny");
    writefile("sets/tiny/set.json", kGood);
    // A line at the margin opens a family and a tabbed line adds a member to it. This gives three
    // families, THE, A with AN, and CAT with CATS; the comment and the blank line add none.
    writefile("sets/tiny/BASEWRD1.txt", "THE\nA\n\tAN\n# a comment\n\nCAT\n\tCATS\n");
    writefile("sets/tiny/BASEWRD2.txt", "DOG\n");
    writefile("sets/tiny/names.txt", "AISHA\n");
    std::filesystem::create_directories("sets/broken");
    // An unfinished object: the folder does have a set.json, so it must be reported as a set that
    // fails to read and not passed over as an ordinary folder.
    writefile("sets/broken/set.json", "{");
    // The last argument replaces a value already in the environment, so a developer's own setting
    // cannot change the result. dir.path() ends in a slash, which is why "sets" can be appended
    // directly.
    setenv("KESTROM_LISTS", (dir.path() + "sets").c_str(), 1);
  }
  // The environment belongs to the whole process; left set, it would point later tests at this
  // test's folder.
  void TearDown() override { unsetenv("KESTROM_LISTS"); }

  testing_support::ScratchDir dir;
};

TEST_F(InstalledSetTest, FindsSetsByNameAndTellsBrokenOnes) {
  EXPECT_EQ(kestrom::findlistset("tiny"), dir.path() + "sets/tiny/");
  EXPECT_EQ(kestrom::findlistset("none"), std::nullopt);
  // Seen from the sets folder this path does lead to the good set, so the result shows that a path
  // is not taken as a name, not merely that nothing was found.
  EXPECT_EQ(kestrom::findlistset("../sets/tiny"), std::nullopt);
  // The sets installed beside the program come after those of KESTROM_LISTS.
  std::vector<std::string> errors;
  const std::vector<kestrom::TListSet> sets = kestrom::installedlistsets(&errors);
  // Searched for by name, with no check on how many sets there are, since those installed beside
  // the program may be in the result as well.
  const auto tiny = std::find_if(sets.begin(), sets.end(),
                                 [](const kestrom::TListSet& set) { return set.name == "tiny"; });
  ASSERT_NE(tiny, sets.end());
  EXPECT_EQ(tiny->folder, dir.path() + "sets/tiny/");
  EXPECT_TRUE(std::none_of(sets.begin(), sets.end(),
                           [](const kestrom::TListSet& set) { return set.name == "broken"; }));
  // A set that cannot be read adds one message here and does not stop the listing. The exact count
  // also requires the sets beside the program to read without error.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("list set broken"), std::string::npos) << errors[0];
  EXPECT_EQ(kestrom::countfamilies("sets/tiny/BASEWRD1.txt"), 3);
}

// The set's class file is a file of the set like its lists: there, and no link or folder; a copy
// takes it.
TEST_F(InstalledSetTest, TheClassFileIsAFileOfTheSet) {
  std::string manifest = kGood;
  manifest.pop_back();
  writefile("sets/tiny/set.json", manifest + R"(, "classes": "kestrom.txt"})");
  const std::string named = "list set tiny: sets/tiny/set.json names kestrom.txt, which is ";
  // The first case creates nothing, so the file is missing. The other two put something of the
  // right name there, and the message has to say what it is.
  const std::pair<const char*, std::string> cases[] = {
      {"", "list set tiny: sets/tiny/kestrom.txt: named in set.json but not there"},
      {"link", named + "a symbolic link, not a file of the set"},
      {"folder", named + "a folder, not a file of the set"},
  };
  for (const auto& [kind, message] : cases) {
    // Clears what the previous round left, be it a link or a folder. For a link this removes the
    // link itself and not its target, and a path that does not exist is no error.
    std::filesystem::remove_all("sets/tiny/kestrom.txt");
    if (std::string(kind) == "link")
      std::filesystem::create_symlink("/etc/passwd", "sets/tiny/kestrom.txt");
    if (std::string(kind) == "folder") std::filesystem::create_directories("sets/tiny/kestrom.txt");
    try {
      kestrom::readlistset("sets/tiny");
      ADD_FAILURE() << "read a set whose class file is " << kind;
    } catch (const kestrom::TListSetError& e) {
      EXPECT_EQ(std::string(e.what()), message) << kind;
    }
  }
  // The last case left a folder under this name, which has to go before a file can be written
  // there.
  std::filesystem::remove_all("sets/tiny/kestrom.txt");
  writefile("sets/tiny/kestrom.txt", "A 2\n");
  std::vector<std::string> leftout;
  // The returned set describes the copy, so its paths start with the new folder.
  const kestrom::TListSet copy = kestrom::copylistset("sets/tiny", "mine", leftout);
  EXPECT_EQ(copy.classespath(), "mine/kestrom.txt");
  EXPECT_EQ(testing_support::readfile("mine/kestrom.txt"), "A 2\n");
}

TEST_F(InstalledSetTest, AFileTheManifestNamesMustBeThere) {
  std::filesystem::remove("sets/tiny/names.txt");
  try {
    kestrom::readlistset("sets/tiny");
    ADD_FAILURE() << "read a set without its names.txt";
  } catch (const kestrom::TListSetError& e) {
    EXPECT_EQ(std::string(e.what()),
              "list set tiny: sets/tiny/names.txt: named in set.json but not there");
  }
  try {
    // Here the folder itself is missing. The message still names the set after the last part of
    // the path and points to the manifest.
    kestrom::readlistset("sets/none");
    ADD_FAILURE() << "read a set without a manifest";
  } catch (const kestrom::TListSetError& e) {
    EXPECT_EQ(std::string(e.what()), "list set none: sets/none/set.json: missing or unreadable");
  }
}

// Only a readable set with "editable": true may be changed by the list-editing commands; a
// folder without set.json is no set.
TEST_F(InstalledSetTest, OnlyAnEditableSetMayBeChanged) {
  // Left without its closing brace so that each case can add a key before the loop closes it.
  const std::string manifest =
      R"({"name": "tiny", "title": "T", "licence": "CC0", "lists": [{"file": "BASEWRD1.txt"}])";
  // The key must be spelled exactly and be true: absent, false and "Editable" all leave the set
  // closed to changes. An empty second text means that no refusal is expected.
  const std::pair<std::string, std::string> cases[] = {
      {"",
       "tiny is a list set, which commands do not change; make an editable copy with: "
       "kestrom lists copy tiny FOLDER"},
      {R"(, "editable": false)", "tiny is a list set"},
      {R"(, "Editable": true)", "tiny is a list set"},
      {R"(, "editable": true)", ""},
  };
  for (const auto& [editable, refusal] : cases) {
    writefile("sets/tiny/set.json", manifest + editable + "}");
    // Compared by its start, so a case may give just the first words. For an empty refusal this
    // holds whatever comes back, and the next check, on emptiness, is the one that decides.
    EXPECT_EQ(kestrom::editrefusal("sets/tiny").substr(0, refusal.size()), refusal) << editable;
    EXPECT_EQ(kestrom::editrefusal("sets/tiny").empty(), refusal.empty()) << editable;
  }
  // Not installed under its name: shown by its folder.
  std::filesystem::copy("sets/tiny", "copy");
  // The copied manifest is the one from the last case, with "editable": true, so it is replaced.
  // It still says "tiny", but that name leads to the other folder, so the refusal must use "copy",
  // without the slash passed in.
  writefile("copy/set.json", manifest + "}");
  EXPECT_EQ(kestrom::editrefusal("copy/").rfind("copy is a list set", 0), 0u);
  // An editable set holds plain files only.
  writefile("copy/set.json", manifest + R"(, "editable": true})");
  // The manifest does not name this file; a link anywhere beside the lists is enough to refuse the
  // change.
  std::filesystem::create_symlink("/etc/passwd", "copy/BASEWRD5.txt");
  EXPECT_EQ(kestrom::editrefusal("copy"),
            "copy/ holds BASEWRD5.txt, a symbolic link, which a list set may not hold; commands "
            "do not change it");
  // A manifest that cannot be read is a reason to refuse, unlike a missing one: the folder below
  // without set.json gets an empty answer and may be changed.
  EXPECT_NE(kestrom::editrefusal("sets/broken").find("cannot be read"), std::string::npos);
  std::filesystem::create_directories("plain");
  EXPECT_EQ(kestrom::editrefusal("plain/"), "");
}

// A copy holds the set's files byte for byte and the other regular files beside them; links
// are left out, and a copy that fails leaves nothing.
TEST_F(InstalledSetTest, CopyTakesTheFilesOfTheSetAndNoLink) {
  // Not named in the manifest, so it tests that other regular files are taken along too.
  writefile("sets/tiny/LICENSE", "CC0\n");
  std::filesystem::create_symlink("/etc/passwd", "sets/tiny/notes.txt");
  std::vector<std::string> leftout;
  // Neither "new" nor "new/mine" exists yet, so the copy has to create both. The set is renamed
  // after the last part of the path and becomes editable, while its title and supplements stay as
  // they were.
  const kestrom::TListSet copy = kestrom::copylistset("sets/tiny/", "new/mine", leftout);
  EXPECT_EQ(copy.name, "mine");
  EXPECT_TRUE(copy.editable);
  EXPECT_EQ(copy.title, "Tiny lists");
  ASSERT_EQ(copy.supplements.size(), 1u);
  EXPECT_EQ(copy.supplements[0].kind, "names");
  EXPECT_EQ(leftout, std::vector<std::string>{"notes.txt"});
  for (const char* file : {"BASEWRD1.txt", "BASEWRD2.txt", "names.txt", "LICENSE"})
    EXPECT_EQ(testing_support::readfile(std::string("new/mine/") + file),
              testing_support::readfile(std::string("sets/tiny/") + file));
  EXPECT_FALSE(std::filesystem::exists("new/mine/notes.txt"));
  EXPECT_EQ(kestrom::editrefusal("new/mine"), "");

  // A FIFO or a folder beside the lists is left out, and not waited on; a file that cannot be
  // read ends the copy and takes away what it made.
  std::filesystem::remove("sets/tiny/LICENSE");
  // Opening a FIFO for reading waits until something writes to it, so a copy that opened files
  // before looking at their type would hang here. The LICENSE file is removed first because mkfifo
  // fails on an existing name.
  ASSERT_EQ(std::system("mkfifo sets/tiny/LICENSE"), 0);
  std::filesystem::create_directories("sets/tiny/sub");
  leftout.clear();
  EXPECT_NO_THROW(kestrom::copylistset("sets/tiny", "fifo", leftout));
  // The names come in alphabetical order, not in the order in which the entries were made.
  EXPECT_EQ(leftout, (std::vector<std::string>{"LICENSE", "notes.txt", "sub"}));
  writefile("sets/tiny/BASEWRD2.txt", std::string(100, 'x'));
  ASSERT_EQ(std::system("chmod 000 sets/tiny/BASEWRD2.txt"), 0);
  // Root can read a file whatever its mode, so the check is skipped when the chmod has had no
  // effect.
  if (::access("sets/tiny/BASEWRD2.txt", R_OK) != 0) {
    // A failed read surfaces as an I/O error and not as a TListSetError, since the manifest itself
    // is fine.
    EXPECT_THROW(kestrom::copylistset("sets/tiny", "failed", leftout), common::IoError);
    EXPECT_FALSE(std::filesystem::exists("failed"));
  }
}

}  // namespace
