// The base word file parser: line kinds, entries with their counts, the family-by-family reading
// of a file with its messages, and the written form of an entry.
#include "kestrom/core/lists/base_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/codepage.h"
#include "test_support.h"

namespace {

using kestrom::TBaseEntry;
using kestrom::TLineKind;
using Lines = std::vector<std::string>;

// Drives the base word file parser at three levels and compares both its results and the messages
// it leaves in the memo. Single lines go through linekind and parseentry, whole files through
// nextheadword and nextmember sharing one index, and entries through entryline and back. The
// tables hold the edge cases, and each row clears the memo first, so its messages can be compared
// exactly.
const std::string kLong35 = "abcdefghijklmnopqrstuvwxyzabcdefghi";
// The first 30 letters of kLong35 in upper case, which is what the parser keeps of it.
const std::string kLong30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD";

// The text must match to the letter, with no blank between the word and "has", and a line of one
// blank after it. value is the digits taken before the parser gave up, or 0 if there were none.
std::vector<std::string> badcount(const std::string& word, const std::string& value) {
  return {"ERROR  Entry: " + word + "has bad count value: " + value + " resetting to zero", " "};
}

class BaseFileTest : public ::testing::Test {
 protected:
  // Must stay the first member, since rc and memo are references into it and members are
  // initialised in order of declaration.
  testing_support::Harness h;
  kestrom::TRunContext& rc = h.rc;
  std::vector<std::string>& memo = h.screen.memo;

  void SetUp() override {
    rc.settings.charclasses = common::defaultcharclasses(common::TDefaultClasses::kProfiler);
  }

  // Reads lines as the loader does; every entry in its written form.
  std::vector<std::string> readall(const Lines& lines) {
    std::vector<std::string> out;
    std::size_t index = 0;
    TBaseEntry entry;
    // index is moved on by both readers and entry is reused, so each result has to be written out
    // before the next call overwrites it.
    while (kestrom::nextheadword(rc.settings.charclasses, rc.log, lines, index, entry)) {
      out.push_back(kestrom::entryline(entry));
      while (kestrom::nextmember(rc.settings.charclasses, rc.log, lines, index, entry))
        out.push_back(kestrom::entryline(entry));
    }
    // Skipped, empty and comment lines must be consumed too, not only those that gave an entry.
    EXPECT_EQ(index, lines.size());
    return out;
  }
};

// For a line without a word, count is not compared; the test then expects the entry's earlier
// count.
struct EntryCase {
  const char* name;
  std::string line;  // as read; upper-cased before parsing
  TLineKind kind;
  bool found;
  std::string word;
  std::int32_t count;
  std::vector<std::string> memo;
};

// The digits after the word form one run, and a further digit after that run spoils the count: "25
// (rare)" gives 25, but "25 (see 3)" gives 0 and a message quoting 25. A value above 2147483647
// also gives 0, the message quoting the digits before the one that would overflow, so 2147483648
// is reported as 214748364. A line with no digit at all gives 0 silently, while "mp3" is reported
// because its only digit belongs to the word.
TEST_F(BaseFileTest, ParsesEntriesOfUpperCasedLines) {
  const std::vector<EntryCase> cases = {
      {"Headword", "abandon 25", TLineKind::kHeadword, true, "ABANDON", 25, {}},
      {"TabMember", "\tabandoned 3", TLineKind::kMember, true, "ABANDONED", 3, {}},
      {"StarMemberNoCount", "*abandons", TLineKind::kMember, true, "ABANDONS", 0, {}},
      {"BlankBetweenDigits", "abandonment 2 5", TLineKind::kHeadword, true, "ABANDONMENT", 0,
       badcount("ABANDONMENT", "2")},
      {"MinusPassedOver", "abandon -4", TLineKind::kHeadword, true, "ABANDON", 4, {}},
      {"LeadingDigitsPassedOver", "2nd 5", TLineKind::kHeadword, true, "ND", 5, {}},
      {"TabHashComment", "\t# abandoning", TLineKind::kComment, false, "", 0, {}},
      {"DigitsOnly", "1234", TLineKind::kHeadword, false, "", 0, {}},
      {"SingleLetter", "a", TLineKind::kHeadword, true, "A", 0, {}},
      {"SingleHash", "#", TLineKind::kComment, false, "", 0, {}},
      {"SingleTab", "\t", TLineKind::kMember, false, "", 0, {}},
      {"SingleBlank", " ", TLineKind::kMember, false, "", 0, {}},
      {"SingleStar", "*", TLineKind::kMember, false, "", 0, {}},
      {"BlanksOnly", "   ", TLineKind::kMember, false, "", 0, {}},
      {"Empty", "", TLineKind::kEmpty, false, "", 0, {}},
      {"SecondCharHash", "a# 5", TLineKind::kComment, false, "", 0, {}},
      {"AccentedLetters", "\xe9lan 4", TLineKind::kHeadword, true, "\xc9LAN", 4, {}},
      {"WordCutTo30CountFound", kLong35 + " 7", TLineKind::kHeadword, true, kLong30, 7, {}},
      {"WordCutTo30DigitsInTail", kLong35 + "9 7", TLineKind::kHeadword, true, kLong30, 7, {}},
      {"NoDigitSilentZero", "abandon", TLineKind::kHeadword, true, "ABANDON", 0, {}},
      {"WordEndsInDigits", "mp3", TLineKind::kHeadword, true, "MP3", 0, badcount("MP3", "0")},
      {"DigitsOnlyBeforeWord", "2nd", TLineKind::kHeadword, true, "ND", 0, badcount("ND", "0")},
      {"NoteWithoutDigits", "abandon 25 (rare)", TLineKind::kHeadword, true, "ABANDON", 25, {}},
      {"NoteWithDigit", "abandon 25 (see 3)", TLineKind::kHeadword, true, "ABANDON", 0,
       badcount("ABANDON", "25")},
      {"TwoNumbers", "abandon 12 5", TLineKind::kHeadword, true, "ABANDON", 0,
       badcount("ABANDON", "12")},
      {"TabBeforeCount", "abandon\t\t8", TLineKind::kHeadword, true, "ABANDON", 8, {}},
      {"LeadingZeros", "abandon 007", TLineKind::kHeadword, true, "ABANDON", 7, {}},
      {"Largest", "abandon 2147483647", TLineKind::kHeadword, true, "ABANDON", 2147483647, {}},
      {"OneBeyondLargest", "abandon 2147483648", TLineKind::kHeadword, true, "ABANDON", 0,
       badcount("ABANDON", "214748364")},
      {"FarBeyondLargest", "abandon 99999999999", TLineKind::kHeadword, true, "ABANDON", 0,
       badcount("ABANDON", "999999999")},
      {"ManyLeadingZeros",
       "abandon 00000000000000000001",
       TLineKind::kHeadword,
       true,
       "ABANDON",
       1,
       {}},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    memo.clear();
    // The kind is taken from the line as read, while parseentry below gets it upper-cased.
    EXPECT_EQ(kestrom::linekind(c.line), c.kind);
    if (c.kind == TLineKind::kEmpty || c.kind == TLineKind::kComment) continue;
    TBaseEntry entry;
    entry.count = 99;  // left alone when no word is found
    EXPECT_EQ(
        kestrom::parseentry(rc.settings.charclasses, rc.log, common::uppercased1252(c.line), entry),
        c.found);
    EXPECT_EQ(entry.word.str(), c.word);
    EXPECT_EQ(entry.count, c.found ? c.count : 99);
    // Holds for lines without a word as well: a lone tab still marks the entry as a member.
    EXPECT_EQ(entry.member, c.kind == TLineKind::kMember);
    EXPECT_EQ(memo, c.memo);
  }
}

TEST_F(BaseFileTest, ClassAboveTwoStartsWord) {
  // With '@' in class 3 the word starts there and the minus before it is passed over. The change
  // stays in this test, as each test gets its own fixture.
  rc.settings.charclasses.cls[static_cast<unsigned char>('@')] = 3;
  TBaseEntry entry;
  ASSERT_TRUE(kestrom::parseentry(rc.settings.charclasses, rc.log, "-@HOME 6", entry));
  EXPECT_EQ(entry.word.str(), "@HOME");
  EXPECT_EQ(entry.count, 6);
}

struct FileCase {
  const char* name;
  Lines lines;
  std::vector<std::string> entries;  // written forms, in reading order
  std::vector<std::string> memo;
};

TEST_F(BaseFileTest, ReadsFamiliesAndReportsBadLines) {
  const std::vector<FileCase> cases = {
      {"FamiliesWithCommentsInside",
       {"abandon 25", "\tabandoned 3", "*abandons", "", "# note", "\t# abandoning", "x# skipped 4",
        " abandoning 1", "\xe9lan 4", "\t\xe9lans"},
       {"ABANDON 25", "\tABANDONED 3", "\tABANDONS 0", "\tABANDONING 1", "\xc9LAN 4",
        "\t\xc9LANS 0"},
       {}},
      {"MemberWithoutHeadword",
       {"\tabandoned 3", "abandon 25"},
       {"ABANDON 25"},
       {"SKIPPING  \tabandoned 3", " ",
        "ERROR  Member word in basewrd file has no associated headword! Skipping line: 1"}},
      {"InvalidHeadwordOrphansItsMembers",
       {"abandon 25", "1234 \xff", "\tabandoned 3", "ability 2"},
       {"ABANDON 25", "ABILITY 2"},
       {"SKIPPING  1234 \x9f", " ", "ERROR  Invalid Headword in basewrd file! Skipping line: 2",
        "SKIPPING  \tabandoned 3", " ",
        "ERROR  Member word in basewrd file has no associated headword! Skipping line: 3"}},
      {"InvalidMemberFamilyGoesOn",
       {"abandon 25", "\t\xff 3", "\tabandoned 3"},
       {"ABANDON 25", "\tABANDONED 3"},
       {"SKIPPING  \t\x9f 3", " ", "ERROR  Invalid type in basewrd file! Skipping line: 2"}},
      {"BlankOnlyLineInFamily",
       {"abandon 25", "   ", "\tabandoned 3"},
       {"ABANDON 25", "\tABANDONED 3"},
       {"SKIPPING     ", " ", "ERROR  Invalid type in basewrd file! Skipping line: 2"}},
      {"BadCountKeepsEntry",
       {"abandonment 2 5", "\tabandonments 1x"},
       {"ABANDONMENT 0", "\tABANDONMENTS 1"},
       badcount("ABANDONMENT", "2")},
      {"SingleCharactersInFamily",
       {"abandon", "#", "\t", " ", "*", "a"},
       {"ABANDON 0", "A 0"},
       {"SKIPPING  \t", " ", "ERROR  Invalid type in basewrd file! Skipping line: 3", "SKIPPING   ",
        " ", "ERROR  Invalid type in basewrd file! Skipping line: 4", "SKIPPING  *", " ",
        "ERROR  Invalid type in basewrd file! Skipping line: 5"}},
      {"SingleCharactersBeforeHeadword",
       {"#", "\t", " ", "*", "a"},
       {"A 0"},
       {"SKIPPING  \t", " ",
        "ERROR  Member word in basewrd file has no associated headword! Skipping line: 2",
        "SKIPPING   ", " ",
        "ERROR  Member word in basewrd file has no associated headword! Skipping line: 3",
        "SKIPPING  *", " ",
        "ERROR  Member word in basewrd file has no associated headword! Skipping line: 4"}},
      {"EmptyFile", {}, {}, {}},
      {"CommentsOnly", {"# one", "#two", "", "\t# three", "a#"}, {}, {}},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    memo.clear();
    EXPECT_EQ(readall(c.lines), c.entries);
    EXPECT_EQ(memo, c.memo);
  }
}

// Reading the headword leaves index at 1. The two members move it to 4, past the empty line at 2.
// There "ability 2" ends the family without being consumed, so repeated calls fail the same way
// and nextheadword can still read it.
TEST_F(BaseFileTest, MemberReadingStopsOnNextHeadword) {
  const Lines lines = {"abandon 25", "\tabandoned 3", "", "*abandons", "ability 2", "\tabilities"};
  std::size_t index = 0;
  TBaseEntry entry;
  ASSERT_TRUE(kestrom::nextheadword(rc.settings.charclasses, rc.log, lines, index, entry));
  EXPECT_EQ(index, 1u);
  ASSERT_TRUE(kestrom::nextmember(rc.settings.charclasses, rc.log, lines, index, entry));
  ASSERT_TRUE(kestrom::nextmember(rc.settings.charclasses, rc.log, lines, index, entry));
  EXPECT_EQ(index, 4u);
  EXPECT_FALSE(kestrom::nextmember(rc.settings.charclasses, rc.log, lines, index, entry));
  EXPECT_EQ(index, 4u);
  EXPECT_FALSE(kestrom::nextmember(rc.settings.charclasses, rc.log, lines, index, entry));
  EXPECT_EQ(index, 4u);
}

// Standing on a headword, the call does not move, so a caller must step past a family's own
// headword before skipping its members. From 1 it stops at 6; from 7 no headword follows and it
// ends at the size, 8. Nothing is parsed into the memo, not even for the lone tab and star.
TEST_F(BaseFileTest, SkipToHeadwordPassesOverFamilySilently) {
  const Lines lines = {"abandon 25", "\tabandoned 3", "\t", "# c", "", "*", "ability 2", "\t1234"};
  std::size_t index = 1;
  kestrom::skiptoheadword(lines, index);
  EXPECT_EQ(index, 6u);
  kestrom::skiptoheadword(lines, index);
  EXPECT_EQ(index, 6u);
  index = 7;
  kestrom::skiptoheadword(lines, index);
  EXPECT_EQ(index, lines.size());
  EXPECT_TRUE(memo.empty());
}

// The written form is normalised rather than equal to the source: "*abandons" becomes a tab,
// ABANDONS and 0, and "2nd 5 (two)" becomes "ND 5". Reading that form again must change nothing
// more.
TEST_F(BaseFileTest, WrittenFormReadsBackToSameEntry) {
  for (const std::string& line :
       {std::string("\tabandoned 3"), std::string("abandon 25"), std::string("*abandons"),
        std::string("2nd 5 (two)"), kLong35 + " 2147483647", std::string("\xe9lan 0")}) {
    SCOPED_TRACE(line);
    TBaseEntry entry;
    ASSERT_TRUE(
        kestrom::parseentry(rc.settings.charclasses, rc.log, common::uppercased1252(line), entry));
    const std::string written = kestrom::entryline(entry);
    TBaseEntry back;
    // The written form needs no upper-casing, because its word was taken from an upper-cased line.
    ASSERT_TRUE(kestrom::parseentry(rc.settings.charclasses, rc.log, written, back));
    EXPECT_EQ(kestrom::entryline(back), written);
    EXPECT_EQ(back.member, entry.member);
  }
  TBaseEntry member{kestrom::TShortText::of("ABANDONED"), 3, true};
  EXPECT_EQ(kestrom::entryline(member), "\tABANDONED 3");
  TBaseEntry head{kestrom::TShortText::of("ABANDON"), 25, false};
  EXPECT_EQ(kestrom::entryline(head), "ABANDON 25");
  // Covers the whole loop: neither the source lines nor their written forms may raise a count
  // message, the explicit zero included.
  EXPECT_TRUE(memo.empty());
}

}  // namespace
