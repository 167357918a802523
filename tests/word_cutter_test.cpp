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
  classes.cls[0xFF] = 1;  // ÿ continues a word; its capital Ÿ (0x9F) separates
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
  Words upper;
  Words entry;
  Words table;
};

TEST(WordCutterTest, LensesClassAndStoreTheirOwnWay) {
  const common::TCharClasses classes = testclasses();
  const common::TClassLens asis{classes};
  const common::TUpperLens upper{classes};
  const common::TMappedEntryLens entry{classes, common::kUpper1252.map};
  const common::TMappedTableLens table(classes, common::kUpper1252.map);
  const LensCase cases[] = {
      {"Ab-c", {"Ab-c"}, {"AB-C"}, {"AB-C"}, {"AB-C"}},
      // é separates as it stands but starts a word once upper-cased to É.
      {"\xE9t\xE9", {"t"}, {"T"}, {"\xC9T\xC9"}, {"\xC9T\xC9"}},
      {"\xC9t\xE9", {"\xC9t"}, {"\xC9T"}, {"\xC9T\xC9"}, {"\xC9T\xC9"}},
      // Only the entry lens lets a class above 2 start a word.
      {"3ab", {"ab"}, {"AB"}, {"3AB"}, {"AB"}},
      // The upper lens classes ÿ as it stands and stores it as Ÿ, as it does every letter.
      {"Ab\xFF", {"Ab\xFF"}, {"AB\x9F"}, {"AB"}, {"AB"}},
  };
  for (const LensCase& c : cases) {
    EXPECT_EQ(cut<TLongRun::kSplit>(asis, c.line), c.asis) << c.line;
    EXPECT_EQ(cut<TLongRun::kSplit>(upper, c.line), c.upper) << c.line;
    EXPECT_EQ(cut<TLongRun::kSplit>(entry, c.line), c.entry) << c.line;
    EXPECT_EQ(cut<TLongRun::kSplit>(table, c.line), c.table) << c.line;
  }
}

// Cut in parts, a line gives the words cutword gives from it whole (the long run truncated), each
// with where it lies, however the parts fall: here at every split into two, and byte by byte.
TEST(WordCutterTest, PartsCutAsTheWholeLine) {
  const common::TCharClasses classes = testclasses();
  const common::TUpperLens lens{classes};
  using TCutter = common::TPartCutter<4, common::TUpperLens>;
  // A word: stored form, as written, and its run [start, end) in the line.
  struct Found {
    std::string stored, raw;
    std::size_t start, end;
    bool operator==(const Found&) const = default;
  };
  auto whole = [&lens](const std::string& line) {
    std::vector<Found> found;
    char word[4];
    for (std::size_t pos = 0;;) {
      while (pos < line.size() && !lens.starts(static_cast<unsigned char>(line[pos]))) ++pos;
      const std::size_t start = pos;
      const std::size_t len =
          common::cutword<4, TLongRun::kTruncate>(lens, line.data(), line.size(), pos, word);
      if (len == 0) return found;
      found.push_back({std::string(word, len), line.substr(start, len), start, pos});
    }
  };
  // The words of line given in parts that end at cuts; what lies outside the words comes from
  // used(), so that it too is seen once, in order.
  auto inparts = [&lens](const std::string& line, const std::vector<std::size_t>& cuts,
                         std::string& between) {
    std::vector<Found> found;
    TCutter cutter(lens);
    char word[4];
    TCutter::TWord w;
    std::size_t from = 0;
    std::string held;  // the part of a run that began in an earlier part
    for (std::size_t k = 0; k <= cuts.size(); ++k) {
      const std::size_t to = k < cuts.size() ? cuts[k] : line.size();
      const std::string_view part = std::string_view(line).substr(from, to - from);
      cutter.give(part, k == cuts.size());
      std::size_t after = 0;
      while (cutter.next(word, w)) {
        const bool earlier = w.start == TCutter::kEarlier;
        if (!earlier) between += part.substr(after, w.start - after);
        const std::size_t start = earlier ? from - held.size() : from + w.start;
        found.push_back({std::string(word, w.len), std::string(w.raw), start, from + w.end});
        after = w.end;
        held.clear();
      }
      between += part.substr(after, cutter.used() - after);
      held += part.substr(cutter.used());
      from = to;
    }
    return found;
  };
  const std::string lines[] = {
      "",  "ab cd", "  -ab- 3x", "abcdefghij x",       "abcd-ef",  "Ab\xE9\xFF'z",
      "a", "abc",   "abcd",      "x abcdefghijklmnop", "abcdefgh",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const std::vector<Found> expected = whole(line);
    // What lies outside the runs of the words.
    std::string outside;
    std::size_t at = 0;
    for (const Found& f : expected) outside += line.substr(at, f.start - at), at = f.end;
    outside += line.substr(at);
    std::vector<std::vector<std::size_t>> splits = {{}};
    for (std::size_t cut = 0; cut <= line.size(); ++cut) splits.push_back({cut});
    std::vector<std::size_t> bytes;
    for (std::size_t cut = 1; cut < line.size(); ++cut) bytes.push_back(cut);
    splits.push_back(bytes);
    for (const std::vector<std::size_t>& cuts : splits) {
      std::string between;
      EXPECT_EQ(inparts(line, cuts, between), expected) << cuts.size() << " cuts";
      EXPECT_EQ(between, outside) << cuts.size() << " cuts";
    }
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
