// The shared word cutter: where a word starts, where a long run is cut, and what each lens stores.
#include "common/word_cutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/codepage.h"

namespace {

using common::TLongRun;
using Words = std::vector<std::string>;

// A small table: A to Z and a to z start words, "-" and "'" are word-internal, "3" is a class
// above 2, everything else separates. Upper-case letters of Windows-1252 start words too.
common::TCharClasses testclasses() {
  common::TCharClasses classes;
  for (int c = 'A'; c <= 'Z'; ++c) classes.cls[c] = 2;
  for (int c = 'a'; c <= 'z'; ++c) classes.cls[c] = 2;
  classes.cls['-'] = 1;
  classes.cls['\''] = 1;
  classes.cls['3'] = 3;
  classes.cls[0xC9] = 2;  // É; é (0xE9) stays a separator
  return classes;
}

// Every word of line, cut at most 4 characters long.
template <TLongRun kLong, class Lens>
Words cut(const Lens& lens, const std::string& line) {
  Words found;
  char word[4];
  std::size_t pos = 0;
  while (const std::size_t len =
             common::cutword<4, kLong>(lens, line.data(), line.size(), pos, word))
    found.emplace_back(word, len);
  return found;
}

struct LongRunCase {
  std::string line;
  Words split;
  Words truncated;
};

TEST(WordCutterTest, LongRunsSplitOrTruncate) {
  const common::TCharClasses classes = testclasses();
  const common::TClassLens lens{classes};
  const LongRunCase cases[] = {
      {"", {}, {}},
      {" -- ", {}, {}},
      {"ab cd", {"ab", "cd"}, {"ab", "cd"}},
      {"-ab-", {"ab-"}, {"ab-"}},
      {"abcd", {"abcd"}, {"abcd"}},
      {"abcdefghij x", {"abcd", "efgh", "ij", "x"}, {"abcd", "x"}},
      // The rest of a split run starts over at a word start, so its leading "-" is passed over.
      {"abcd-ef", {"abcd", "ef"}, {"abcd"}},
      {"abcd'''' z", {"abcd", "z"}, {"abcd", "z"}},
      {"a3b 3c", {"a3b", "c"}, {"a3b", "c"}},
  };
  for (const LongRunCase& c : cases) {
    EXPECT_EQ(cut<TLongRun::kSplit>(lens, c.line), c.split) << c.line;
    EXPECT_EQ(cut<TLongRun::kTruncate>(lens, c.line), c.truncated) << c.line;
  }
}

struct LensCase {
  std::string line;
  Words asis;
  Words ascii;
  Words entry;
  Words table;
};

TEST(WordCutterTest, LensesClassAndStoreTheirOwnWay) {
  const common::TCharClasses classes = testclasses();
  const common::TClassLens asis{classes};
  const common::TAsciiUpperLens ascii{classes};
  const common::TMappedEntryLens entry{classes, common::kUpper1252.map};
  const common::TMappedTableLens table(classes, common::kUpper1252.map);
  const LensCase cases[] = {
      {"Ab-c", {"Ab-c"}, {"AB-C"}, {"AB-C"}, {"AB-C"}},
      // é separates as it stands but starts a word once upper-cased to É.
      {"\xE9t\xE9", {"t"}, {"T"}, {"\xC9T\xC9"}, {"\xC9T\xC9"}},
      {"\xC9t\xE9", {"\xC9t"}, {"\xC9T"}, {"\xC9T\xC9"}, {"\xC9T\xC9"}},
      // Only the entry lens lets a class above 2 start a word.
      {"3ab", {"ab"}, {"AB"}, {"3AB"}, {"AB"}},
  };
  for (const LensCase& c : cases) {
    EXPECT_EQ(cut<TLongRun::kSplit>(asis, c.line), c.asis) << c.line;
    EXPECT_EQ(cut<TLongRun::kSplit>(ascii, c.line), c.ascii) << c.line;
    EXPECT_EQ(cut<TLongRun::kSplit>(entry, c.line), c.entry) << c.line;
    EXPECT_EQ(cut<TLongRun::kSplit>(table, c.line), c.table) << c.line;
  }
}

TEST(WordCutterTest, PositionIsLeftAfterTheWordOrTheRun) {
  const common::TCharClasses classes = testclasses();
  const std::string line = "  abcdef gh";
  char word[4];
  std::size_t pos = 0;
  EXPECT_EQ((common::cutword<4, TLongRun::kSplit>(common::TClassLens{classes}, line.data(),
                                                  line.size(), pos, word)),
            4u);
  EXPECT_EQ(pos, 6u);
  pos = 0;
  EXPECT_EQ((common::cutword<4, TLongRun::kTruncate>(common::TClassLens{classes}, line.data(),
                                                     line.size(), pos, word)),
            4u);
  EXPECT_EQ(pos, 8u);
  pos = line.size() + 3;  // past the end: no word, and pos stays
  EXPECT_EQ((common::cutword<4, TLongRun::kSplit>(common::TClassLens{classes}, line.data(),
                                                  line.size(), pos, word)),
            0u);
  EXPECT_EQ(pos, line.size() + 3);
}

}  // namespace
