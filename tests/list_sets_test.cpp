// List sets: manifests read from text, their errors, and sets found by name.
#include "kestrom/core/lists/list_sets.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

using testing_support::writefile;

// Checks how list sets are read at three levels: a manifest parsed from text alone, a set read
// from its folder together with a check that its files exist, and a search through the installed
// sets by name. The same good manifest serves as text for the parser and as the set.json of a set
// on disk. Reading a single set reports a fault by throwing, while listing all installed sets
// collects the messages and goes on.
const char* const kGood = R"({"name": "tiny", "title": "Tiny lists", "licence": "CC0",
  "description": "two lists", "source": "made by hand", "attribution": "us",
  "lists": [{"file": "BASEWRD1.txt", "title": "first"}, {"file": "BASEWRD2.txt"}],
  "supplements": [{"file": "names.txt", "kind": "names", "title": "Proper names"}]})";

TEST(ListSetTest, ReadsAManifest) {
  // No folder is made here, so parsing must not look for the files. The folder is given without a
  // closing slash and must get one, since the paths of the set are made by joining it and a file
  // name.
  const kestrom::TListSet set = kestrom::parselistset("sets/tiny", kGood);
  EXPECT_EQ(set.folder, "sets/tiny/");
  EXPECT_EQ(set.name, "tiny");
  EXPECT_EQ(set.title, "Tiny lists");
  EXPECT_EQ(set.licence, "CC0");
  ASSERT_EQ(set.lists.size(), 2u);
  EXPECT_EQ(set.lists[0].title, "first");
  EXPECT_EQ(set.lists[1].file, "BASEWRD2.txt");
  ASSERT_EQ(set.supplements.size(), 1u);
  EXPECT_EQ(set.supplements[0].kind, "names");
  EXPECT_EQ(set.supplementpaths(), std::vector<std::string>{"sets/tiny/names.txt"});
}

TEST(ListSetTest, ManifestErrorsNameTheSetAndTheFile) {
  // The manifest whose name is 3 also has an empty list array, so it shows that the name is
  // checked first. The expected texts are parts of the messages, not whole ones.
  const std::pair<const char*, const char*> cases[] = {
      {"not json", "not JSON"},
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
  };
  for (const auto& [text, expected] : cases) {
    try {
      kestrom::parselistset("sets/odd/", text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const kestrom::TListSetError& e) {
      const std::string message = e.what();
      // The set is called odd after its folder, not after the manifest's name, which may be
      // missing or unreadable. The slash already on the folder must not be doubled.
      EXPECT_EQ(message.rfind("list set odd: sets/odd/set.json: ", 0), 0u) << message;
      EXPECT_NE(message.find(expected), std::string::npos) << message;
    }
  }
}

// Puts a good set and one with a cut-off manifest into a folder named by KESTROM_LISTS. The paths
// written are relative, so they rely on the scratch folder being the current one.
class InstalledSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories("sets/tiny");
    writefile("sets/tiny/set.json", kGood);
    writefile("sets/tiny/BASEWRD1.txt", "THE\nA\n\tAN\n# a comment\n\nCAT\n\tCATS\n");
    writefile("sets/tiny/BASEWRD2.txt", "DOG\n");
    writefile("sets/tiny/names.txt", "AISHA\n");
    std::filesystem::create_directories("sets/broken");
    writefile("sets/broken/set.json", "{");
    setenv("KESTROM_LISTS", (dir.path() + "sets").c_str(), 1);
  }
  void TearDown() override { unsetenv("KESTROM_LISTS"); }

  testing_support::ScratchDir dir;
};

TEST_F(InstalledSetTest, FindsSetsByNameAndTellsBrokenOnes) {
  EXPECT_EQ(kestrom::findlistset("tiny"), dir.path() + "sets/tiny/");
  EXPECT_EQ(kestrom::findlistset("none"), std::nullopt);
  // Joined to the folder in KESTROM_LISTS this would lead to the real tiny set, so nullopt shows
  // that a name is not taken as a path.
  EXPECT_EQ(kestrom::findlistset("../sets/tiny"), std::nullopt);
  // The sets installed beside the program come after those of KESTROM_LISTS.
  std::vector<std::string> errors;
  const std::vector<kestrom::TListSet> sets = kestrom::installedlistsets(&errors);
  // Looked up by name because the result may also hold sets installed beside the program, so its
  // size is not fixed.
  const auto tiny = std::find_if(sets.begin(), sets.end(),
                                 [](const kestrom::TListSet& set) { return set.name == "tiny"; });
  ASSERT_NE(tiny, sets.end());
  EXPECT_EQ(tiny->folder, dir.path() + "sets/tiny/");
  EXPECT_TRUE(std::none_of(sets.begin(), sets.end(),
                           [](const kestrom::TListSet& set) { return set.name == "broken"; }));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("list set broken"), std::string::npos) << errors[0];
  // The families are THE, A and CAT; the tabbed members, the comment and the empty line add
  // nothing.
  EXPECT_EQ(kestrom::countfamilies("sets/tiny/BASEWRD1.txt"), 3);
}

TEST_F(InstalledSetTest, AFileTheManifestNamesMustBeThere) {
  // The manifest itself stays valid, so the error can come only from the check for files that
  // readlistset adds to the parsing.
  std::filesystem::remove("sets/tiny/names.txt");
  try {
    kestrom::readlistset("sets/tiny");
    ADD_FAILURE() << "read a set without its names.txt";
  } catch (const kestrom::TListSetError& e) {
    EXPECT_EQ(std::string(e.what()),
              "list set tiny: sets/tiny/names.txt: named in set.json but not there");
  }
  try {
    kestrom::readlistset("sets/none");
    ADD_FAILURE() << "read a set without a manifest";
  } catch (const kestrom::TListSetError& e) {
    EXPECT_EQ(std::string(e.what()), "list set none: sets/none/set.json: missing or unreadable");
  }
}

}  // namespace
