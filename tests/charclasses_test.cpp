// The class-file syntax, the loader and the default tables.
#include "common/charclasses.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/encoding.h"
#include "test_support.h"

namespace {

using common::TCharClasses;
using common::TDefaultClasses;
using testing_support::ScratchDir;
using testing_support::writefile;

// A value that none of the expected tables holds, so an entry that was never written cannot pass
// for one that was set.
constexpr std::uint8_t kUntouched = 7;

// The loop starts at 1, so code 0 keeps the value of a fresh table. A test that fills both its
// actual and its expected table this way still compares equal there.
TCharClasses filled(std::uint8_t value) {
  TCharClasses t;
  for (int c = 1; c < 256; ++c) t.cls[c] = value;
  return t;
}

// One line of a class file and its effect. The expected value is an int so that -1, a line passed
// over, stays distinct from 255, which the line "Q -1" really stores.
struct ClassLineCase {
  const char* name;
  std::string line;
  unsigned char code;  // the code the line sets, when it is not passed over
  int expected;        // the entry afterwards; -1 when the line is passed over
};

// The case's name, which the test log shows.
std::ostream& operator<<(std::ostream& os, const ClassLineCase& c) { return os << c.name; }

// Each line is applied to a table whose entries are all kUntouched, so a line that is passed
// over leaves every entry as it was and a line that applies changes exactly one.
const ClassLineCase kClassLines[] = {
    {"DecimalAfterOneBlank", "Q 0", 'Q', 0},
    {"NoBlankBeforeValue", "Q2", 'Q', 2},
    {"SeveralBlanksBeforeValue", "Q    2", 'Q', 2},
    {"PlusSign", "Q +2", 'Q', 2},
    {"MinusOneGives255", "Q -1", 'Q', 255},
    {"MinusZero", "Q -0", 'Q', 0},
    {"LeadingZeros", "Q 002", 'Q', 2},
    {"DollarHex", "Q $1F", 'Q', 0x1F},
    {"DollarHexLowerDigits", "Q $ff", 'Q', 0xFF},
    {"LowerXHex", "Q x10", 'Q', 0x10},
    {"UpperXHex", "Q X10", 'Q', 0x10},
    {"ZeroLowerXHex", "Q 0x2", 'Q', 2},
    {"ZeroUpperXHex", "Q 0X2A", 'Q', 0x2A},
    {"LowEightBitsOnly", "Q 258", 'Q', 2},
    {"LowEightBitsOfNegative", "Q -254", 'Q', 2},
    {"LargestInt32", "Q 2147483647", 'Q', 255},
    {"SmallestInt32", "Q -2147483648", 'Q', 0},
    {"LargestHex", "Q $7FFFFFFF", 'Q', 255},
    {"LeadingBlanksBeforeCharacter", "   Q 1", 'Q', 1},
    {"LeadingTabsBeforeCharacter", "\t\tQ 1", 'Q', 1},
    {"MixedBlanksAndTabs", " \t Q 1", 'Q', 1},
    {"HashAfterBlanks", "  # 1", '#', 1},
    {"HashAfterTab", "\t#2", '#', 2},
    {"LowerCaseLetterOnly", "q 2", 'q', 2},
    {"HighCode", "\xC5 2", 0xC5, 2},
    {"DigitAsCharacter", "7 1", '7', 1},
    {"BlankAfterValue", "Q 0 ", 'Q', -1},
    {"TabBeforeValue", "Q\t0", 'Q', -1},
    {"TabAfterBlanksBeforeValue", "Q \t0", 'Q', -1},
    {"TextAfterValue", "Q 2 word class", 'Q', -1},
    {"NoValue", "Q", 'Q', -1},
    {"BlanksOnlyAfterCharacter", "Q   ", 'Q', -1},
    {"SignOnly", "Q -", 'Q', -1},
    {"DoubleSign", "Q +-1", 'Q', -1},
    {"SignBeforeHex", "Q -$10", 'Q', -1},
    {"DollarOnly", "Q $", 'Q', -1},
    {"ZeroXOnly", "Q 0x", 'Q', -1},
    {"BadHexDigit", "Q $1G", 'Q', -1},
    {"HexDigitInDecimal", "Q 1A", 'Q', -1},
    {"DecimalPoint", "Q 1.0", 'Q', -1},
    {"TooLarge", "Q 2147483648", 'Q', -1},
    {"TooSmall", "Q -2147483649", 'Q', -1},
    {"HexTooLarge", "Q $80000000", 'Q', -1},
    {"EmptyLine", "", 'Q', -1},
    {"CommentLine", "#Q 2", 'Q', -1},
    {"HashAloneAtStart", "# 1", '#', -1},
    {"BlanksOnly", "    ", 'Q', -1},
    {"TabsAndBlanksOnly", "\t \t", 'Q', -1},
};

class ClassLineTest : public ::testing::TestWithParam<ClassLineCase> {};

// Values are cut to their low eight bits: 258 gives 258 - 256 = 2, and -254 gives 256 - 254 = 2. A
// number outside the 32-bit range is refused, not cut. A # in the first column opens a comment,
// while after blanks or tabs it is the character being classed.
TEST_P(ClassLineTest, SetsOneEntryOrNone) {
  const ClassLineCase& c = GetParam();
  TCharClasses table = filled(kUntouched);
  common::applyclassline(c.line, table);
  TCharClasses expected = filled(kUntouched);
  // For a line that is passed over nothing is set here, so the whole table must still match the
  // filled one.
  if (c.expected >= 0) expected.cls[c.code] = static_cast<std::uint8_t>(c.expected);
  // All 256 entries are compared, so a line that also changed some other code would be caught.
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(table.cls[code], expected.cls[code]) << "code " << code;
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, ClassLineTest, ::testing::ValuesIn(kClassLines),
                         [](const auto& info) { return std::string(info.param.name); });

// The default table, written out as a list of ranges.
TCharClasses profilerdefault() {
  // Codes not set below stay 0, the separator class; that includes the lower-case letters a to z.
  TCharClasses t;
  // Both ends of a range are included. The accented ranges break off around codes that stay
  // separators, such as 215 and 247, the multiplication and division signs.
  const int starts[][2] = {{65, 90},   {192, 207}, {209, 214}, {217, 221},
                           {224, 239}, {241, 246}, {249, 253}};
  for (const auto& range : starts)
    for (int c = range[0]; c <= range[1]; ++c) t.cls[c] = 2;
  t.cls['-'] = 1;
  for (int c = '0'; c <= '9'; ++c) t.cls[c] = 1;
  return t;
}

// Checks with EXPECT, so one run lists every code that differs instead of stopping at the first.
void expecttable(const TCharClasses& actual, const TCharClasses& expected) {
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(actual.cls[code], expected.cls[code]) << "code " << code;
}

TEST(LoadCharClasses, MissingFileGivesDefaultTable) {
  ScratchDir dir;
  // Filled first so that the test fails if the loader leaves any entry from 1 up as it found it.
  // The false return tells of the missing file; the table is nevertheless complete.
  TCharClasses table = filled(kUntouched);
  EXPECT_FALSE(
      common::loadcharclasses(table, dir.path() + "kestrom.txt", TDefaultClasses::kProfiler));
  expecttable(table, profilerdefault());
  // Separators named explicitly: lower case, the gaps in the accented letters, apostrophe.
  for (int code : {int{'a'}, int{'z'}, 208, 215, 216, 222, 223, 240, 247, 248, 254, 255, int{'\''}})
    EXPECT_EQ(table.cls[code], 0) << "code " << code;
}

TEST(LoadCharClasses, CounterDefaultAlsoStartsWordsWithLowerCase) {
  ScratchDir dir;
  TCharClasses table;
  common::loadcharclasses(table, dir.path() + "talvik.txt", TDefaultClasses::kCounter);
  TCharClasses expected = profilerdefault();
  // These 26 codes are the whole difference between the two defaults; the accented lower-case
  // ranges are already 2 in the profiler's table.
  for (int c = 'a'; c <= 'z'; ++c) expected.cls[c] = 2;
  expecttable(table, expected);
}

TEST(LoadCharClasses, FileStartsFromAllSeparatorsAndLaterLinesOverride) {
  ScratchDir dir;
  // Written under a bare name but loaded through dir.path(), which works because the ScratchDir
  // made just before is the current folder. The lines mix both kinds of line end.
  writefile("kestrom.txt",
            "# letters\r\n"
            "A 2\r\n"
            "B 2\n"
            "Q 2\n"
            "\n"
            "Q 0\n"
            "- 1\n"
            "A $FF\n"
            "C 2");  // last line without a line end
  TCharClasses table = filled(kUntouched);
  EXPECT_TRUE(
      common::loadcharclasses(table, dir.path() + "kestrom.txt", TDefaultClasses::kProfiler));
  // Starts from a fresh table, not from the profiler default: a letter the file does not name,
  // such as D, must come out as 0 and not 2. Q needs no entry because its later line sets it back
  // to 0, while A ends at $FF = 255.
  TCharClasses expected;
  expected.cls['A'] = 255;
  expected.cls['B'] = 2;
  expected.cls['C'] = 2;
  expected.cls['-'] = 1;
  expecttable(table, expected);
}

// A file that exists but sets nothing is not treated like a missing one: the default table does
// not step in, and the 7s filled in beforehand must all be cleared.
TEST(LoadCharClasses, CommentsOnlyMakeEverySeparator) {
  ScratchDir dir;
  writefile("kestrom.txt", "# nothing is a word here\n#A 2\n\n");
  TCharClasses table = filled(kUntouched);
  common::loadcharclasses(table, dir.path() + "kestrom.txt", TDefaultClasses::kProfiler);
  expecttable(table, TCharClasses());
}

// Pairs a class file with the built-in table it has to reproduce.
struct ShippedClassFile {
  const char* name;
  const char* file;
  TDefaultClasses which;
};

// Lets a failing case be printed by its name in the test log.
std::ostream& operator<<(std::ostream& os, const ShippedClassFile& c) { return os << c.name; }

class ShippedClassFileTest : public ::testing::TestWithParam<ShippedClassFile> {};

// The class files in examples/ are the programs' default tables written out: loading one gives
// the table a run uses without it, read as UTF-8 with nothing read as a space.
TEST_P(ShippedClassFileTest, LoadsAsTheDefaultTable) {
  const ShippedClassFile& shipped = GetParam();
  const std::string path = std::string(KESTROM_EXAMPLES) + "/" + shipped.file;
  // Prefilled so that a code the loader fails to reset shows up as 7.
  TCharClasses table = filled(kUntouched);
  common::TDecodeReport report;
  // The return value has to be checked first. A missing file also yields the default table, so the
  // comparison below would pass without any file having been read.
  ASSERT_TRUE(common::loadcharclasses(table, path, shipped.which, &report)) << path;
  // Zero means that no character of the file lay outside the code page, so no class line was read
  // with a substitute in place of its character.
  EXPECT_EQ(report.outside, 0);
  EXPECT_EQ(common::fileencoding(path), common::TEncoding::kUtf8);
  expecttable(table, common::defaultcharclasses(shipped.which));
}

const ShippedClassFile kShippedClassFiles[] = {
    {"Kestrom", "kestrom.txt", TDefaultClasses::kProfiler},
    {"Words", "talvik.txt", TDefaultClasses::kCounter},
};

INSTANTIATE_TEST_SUITE_P(Examples, ShippedClassFileTest, ::testing::ValuesIn(kShippedClassFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
