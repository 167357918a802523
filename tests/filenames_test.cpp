// File name helpers: name parts, extensions, the "_kestrom." infix and lookup without regard
// to letter case.
#include "common/filenames.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using testing_support::ScratchDir;
using testing_support::writefile;

struct NameCase {
  std::string path;
  // Keeps its closing slash and is empty for a bare name, so folder and name joined give the path
  // again.
  std::string folder;
  std::string name;
  std::string mrk;      // changeextension(path, ".mrk")
  std::string infixed;  // infixdots(path, "_kestrom.")
};

// The infix replaces each dot in the name, while a new extension replaces only what follows the
// last one: notes.old.doc becomes notes_kestrom.old_kestrom.doc but notes.old.mrk. Dots in the
// folder do not count, so readme gains .mrk and takes no infix.
const NameCase kNames[] = {
    {"story.txt", "", "story.txt", "story.mrk", "story_kestrom.txt"},
    {"/texts/story.txt", "/texts/", "story.txt", "/texts/story.mrk", "/texts/story_kestrom.txt"},
    {"/texts/notes.old.doc", "/texts/", "notes.old.doc", "/texts/notes.old.mrk",
     "/texts/notes_kestrom.old_kestrom.doc"},
    {"/my.texts/readme", "/my.texts/", "readme", "/my.texts/readme.mrk", "/my.texts/readme"},
};

TEST(FileNames, PartsExtensionsAndInfix) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(common::folderpart(c.path), c.folder);
    EXPECT_EQ(common::namepart(c.path), c.name);
    EXPECT_EQ(common::changeextension(c.path, ".mrk"), c.mrk);
    EXPECT_EQ(common::infixdots(c.path, "_kestrom."), c.infixed);
  }
}

TEST(FileNames, ExistenceTellsFilesFromFolders) {
  // ScratchDir makes its folder the current one, so files written by bare name are found under
  // dir.path(), which ends in a slash.
  ScratchDir dir;
  writefile("a.txt", "x");
  ::mkdir("sub", 0777);
  EXPECT_TRUE(common::fileexists(dir.path() + "a.txt"));
  EXPECT_FALSE(common::fileexists(dir.path() + "sub"));
  EXPECT_FALSE(common::fileexists(dir.path() + "b.txt"));
  EXPECT_FALSE(common::fileexists(""));
}

TEST(FileNames, LookupIgnoresLetterCaseAndPrefersAnExactMatch) {
  ScratchDir dir;
  const std::string& folder = dir.path();
  writefile("BaseWrd1.TXT", "");
  // These two names differ only in case, so the test needs a file system that keeps them as
  // separate files.
  writefile("kestrom.txt", "");
  writefile("KESTROM.TXT", "");
  ::mkdir("basewrd2.txt", 0777);  // a folder is not a file

  EXPECT_EQ(common::findnocase(folder, "basewrd1.txt"), "BaseWrd1.TXT");
  // An exact match wins over the other spelling. Without one, capitals sort before small letters,
  // so Kestrom.txt yields KESTROM.TXT.
  EXPECT_EQ(common::findnocase(folder, "KESTROM.TXT"), "KESTROM.TXT");
  EXPECT_EQ(common::findnocase(folder, "kestrom.txt"), "kestrom.txt");
  EXPECT_EQ(common::findnocase(folder, "Kestrom.txt"), "KESTROM.TXT");  // first in name order
  EXPECT_EQ(common::findnocase(folder, "basewrd2.txt"), std::nullopt);
  // Whole names are compared: neither a shorter nor a longer name matches.
  EXPECT_EQ(common::findnocase(folder, "basewrd1.tx"), std::nullopt);
  EXPECT_EQ(common::findnocase(folder, "basewrd1.txt2"), std::nullopt);

  EXPECT_EQ(common::resolvenocase(folder, "BASEWRD1.txt"), folder + "BaseWrd1.TXT");
  // With no match the name comes back as it was asked for, joined to the folder, so the caller
  // still has a usable path.
  EXPECT_EQ(common::resolvenocase(folder, "basewrd3.txt"), folder + "basewrd3.txt");
}

TEST(FileNames, PrefixListingIsSortedAndIgnoresCase) {
  ScratchDir dir;
  // Created out of order, so the expected order must come from sorting and not from the directory.
  for (const char* name : {"basewrd2.txt", "BASEWRD1.txt", "other.txt", "BaseWrd10.txt"})
    writefile(name, "");
  // Names sort as text and not by number, so 10 comes before 2.
  const std::vector<std::string> expected = {"BASEWRD1.txt", "BaseWrd10.txt", "basewrd2.txt"};
  EXPECT_EQ(common::listprefixnocase(dir.path(), "basewrd"), expected);
  // A missing folder gives an empty list, not an error.
  EXPECT_TRUE(common::listprefixnocase(dir.path() + "missing/", "b").empty());
}

TEST(FileNames, CurrentDirAndRemove) {
  ScratchDir dir;
  EXPECT_EQ(common::currentdir(), dir.path());
  writefile("gone.txt", "x");
  common::removeifexists("gone.txt");
  EXPECT_FALSE(testing_support::exists("gone.txt"));
  common::removeifexists("gone.txt");  // no error when already gone
}

// Two names of one place to write: one file under any name, or one name in one folder for a
// file not yet there.
TEST(FileNames, SameDestination) {
  ScratchDir dir;
  std::filesystem::create_directory("sub");
  writefile("a.txt", "x");
  // Holds the same content as a.txt, to show that equal content does not make two files one
  // destination.
  writefile("b.txt", "x");
  std::filesystem::create_symlink("a.txt", "link.txt");
  std::filesystem::create_hard_link("a.txt", "hard.txt");
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // An existing file is known by its identity, so links to it match. For new.txt, which does not
  // exist, the folder and name decide: sub/../new.txt leads back to the same folder, while
  // sub/new.txt does not.
  const Case cases[] = {
      {"a.txt", "a.txt", true},
      {"a.txt", "./a.txt", true},
      {"a.txt", "link.txt", true},
      {"a.txt", "hard.txt", true},
      {"a.txt", "b.txt", false},
      {"new.txt", "./new.txt", true},
      {"new.txt", "sub/../new.txt", true},
      {"new.txt", "sub/new.txt", false},
      {"new.txt", "a.txt", false},
      {"new.txt", "other.txt", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::samedestination(c.a, c.b), c.same) << c.a << " " << c.b;
    // The answer must not depend on the order of the arguments, which matters when only one of the
    // two files exists.
    EXPECT_EQ(common::samedestination(c.b, c.a), c.same) << c.b << " " << c.a;
  }
}

}  // namespace
