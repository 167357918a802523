// The line reader's line-end rules, the CR LF writer, and files held as their bytes.
#include "common/textfile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/raw_text.h"
#include "test_support.h"

namespace {

using common::IoError;
using common::LineReader;
using common::LineRule;
using common::TextWriter;
using testing_support::readfile;
using testing_support::ScratchDir;
using testing_support::writefile;

std::vector<std::string> readall(const std::string& path, LineRule rule) {
  LineReader reader(path, rule);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.next(line)) lines.emplace_back(line);
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> profiler;  // lines with the rule kLfOrCrLf
  std::vector<std::string> counter;   // lines with the rule kCountingProgram
};

// The case's name, which the test log shows.
std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.name; }

const LineCase kLineCases[] = {
    {"Empty", "", {}, {}},
    {"OneLineNoEnd", "abc", {"abc"}, {"abc"}},
    {"LfEnds", "a\nb\n", {"a", "b"}, {"a", "b"}},
    {"CrLfEnds", "a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
    {"EmptyLinesKept", "\n\r\n\nx", {"", "", "", "x"}, {"", "", "", "x"}},
    {"LoneCr", "a\rb\r\nc\r", {"a\rb", "c\r"}, {"a", "b", "c"}},
    {"CrCrLf", "a\r\r\n", {"a\r"}, {"a", ""}},
    {"CtrlZAfterLoneCr", "a\r\x1a\nb", {"a\r\x1a", "b"}, {"a"}},
    {"NulInsideLine", std::string("a\0b\n", 4), {std::string("a\0b", 3)}, {std::string("a\0b", 3)}},
    {"CtrlZAtLineStart",
     "a\n\x1a"
     "b\nc\n",
     {"a",
      "\x1a"
      "b",
      "c"},
     {"a"}},
    {"CtrlZInsideLine",
     "a\x1a"
     "b\nc",
     {"a\x1a"
      "b",
      "c"},
     {"a\x1a"
      "b",
      "c"}},
    {"CtrlZAsFirstByte", "\x1a\nx", {"\x1a", "x"}, {}},
};

class LineReaderTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineReaderTest, SplitsLines) {
  ScratchDir dir;
  const LineCase& c = GetParam();
  writefile("in.txt", c.bytes);
  EXPECT_EQ(readall("in.txt", LineRule::kLfOrCrLf), c.profiler);
  EXPECT_EQ(readall("in.txt", LineRule::kCountingProgram), c.counter);
}

INSTANTIATE_TEST_SUITE_P(Rules, LineReaderTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineReader, LinesLongerThanTheBufferAndAcrossItsEdge) {
  ScratchDir dir;
  // One line of 3 MB, then many short lines so that line ends fall at every buffer position.
  std::string longline(3 << 20, 'x');
  longline[12345] = 'y';
  std::string bytes = longline + "\r\n";
  std::vector<std::string> expected = {longline};
  for (int i = 0; i < 200000; ++i) {
    expected.push_back(std::to_string(i));
    bytes += expected.back() + (i % 2 ? "\n" : "\r\n");
  }
  writefile("in.txt", bytes);
  EXPECT_EQ(common::readlines("in.txt"), expected);
}

// The rule of the word lists: a CR alone ends a line too, also where it is the last byte the
// buffer holds.
TEST(LineReader, AnyLineEndSplitsAtCrAlone) {
  ScratchDir dir;
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"THE 5\rCAT 3\r", {"THE 5", "CAT 3"}}, {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\r\nb", {"a", "", "b"}},           {"\r", {""}},
      {"a\n\rb\r\n", {"a", "", "b"}},
  };
  for (const auto& [bytes, lines] : cases) {
    writefile("in.txt", bytes);
    EXPECT_EQ(readall("in.txt", LineRule::kAnyLineEnd), lines) << testing::PrintToString(bytes);
    writefile("in16.txt", testing_support::utf16(bytes, false));
    EXPECT_EQ(readall("in16.txt", LineRule::kAnyLineEnd), lines) << testing::PrintToString(bytes);
  }

  std::string bytes;
  std::vector<std::string> expected;
  const char* ends[] = {"\r", "\n", "\r\n"};
  for (int i = 0; i < 400000; ++i) {
    expected.push_back(std::to_string(i));
    bytes += expected.back() + ends[i % 3];
  }
  writefile("in.txt", bytes);
  EXPECT_EQ(common::readlines("in.txt"), expected);
}

// With nextpart a line longer than the buffer (a megabyte here) comes in parts: they make up the
// line, only the last ends it, none is longer than the buffer, and none ends inside a character;
// where blanks stand near the buffer's end, a part ends after one and the next starts with a
// non-blank. The line after it comes whole.
TEST(LineReader, LongLinesComeInParts) {
  ScratchDir dir;
  struct Case {
    const char* name;
    std::string bytes;  // of the long line, as the file holds it
    std::string line;   // as it is handed out
    LineRule rule;
    bool cutatblanks;
  };
  std::string words, letters(3 << 20, 'x'), euros = "a", euros1252 = "a", tail;
  while (words.size() < (3u << 20)) words += "alpha beta ";
  for (int i = 0; i < 1000000; ++i) euros += "\xE2\x82\xAC", euros1252 += "\x80";
  tail = "word " + std::string(2u << 20, ' ');
  const std::string ctrlz = "A" + std::string(3u << 20, '\x1a');
  const Case cases[] = {
      {"Words", words, words, LineRule::kAnyLineEnd, true},
      {"LettersOnly", letters, letters, LineRule::kAnyLineEnd, false},
      {"Utf8ThreeByteCharacters", euros, euros1252, LineRule::kAnyLineEnd, false},
      {"Utf16", testing_support::utf16("\xE2\x82\xAC" + words, false), "\x80" + words,
       LineRule::kAnyLineEnd, false},
      {"BlanksToTheEnd", tail, tail, LineRule::kAnyLineEnd, false},
      {"CtrlZInsideALongLine", ctrlz, ctrlz, LineRule::kCountingProgram, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool utf16 = std::string_view(c.name) == "Utf16";
    writefile("in.txt", c.bytes + (utf16 ? std::string("\n\0n\0e\0x\0t\0", 10) : "\nnext"));
    LineReader reader("in.txt", c.rule);
    std::string_view part;
    bool whole = false;
    std::string line;
    std::vector<std::string> parts;
    while (!whole && reader.nextpart(part, whole)) {
      EXPECT_LE(part.size(), 2u << 20);
      parts.emplace_back(part);
      line += part;
    }
    EXPECT_TRUE(whole);
    EXPECT_GE(parts.size(), 3u);
    EXPECT_TRUE(line == c.line) << line.size() << " bytes, not " << c.line.size();
    EXPECT_EQ(reader.report().outside, 0);
    if (c.cutatblanks)
      for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
        EXPECT_EQ(parts[k].back(), ' ');
        EXPECT_NE(parts[k + 1].front(), ' ');
      }
    ASSERT_TRUE(reader.nextpart(part, whole));
    EXPECT_EQ(part, "next");
    EXPECT_TRUE(whole);
    EXPECT_FALSE(reader.nextpart(part, whole));
  }
}

TEST(LineReader, RewindStartsAgain) {
  ScratchDir dir;
  writefile("in.txt", "one\ntwo\n");
  LineReader reader("in.txt");
  std::string_view line;
  ASSERT_TRUE(reader.next(line));
  ASSERT_TRUE(reader.next(line));
  EXPECT_FALSE(reader.next(line));
  reader.rewind();
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ(line, "one");
}

TEST(LineReader, MissingFileOrFolderRaisesIoErrorNamingIt) {
  ScratchDir dir;
  for (std::string path : {dir.path() + "missing.txt", dir.path()}) {
    try {
      LineReader reader(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const IoError& e) {
      EXPECT_EQ(e.file(), path);
      EXPECT_FALSE(e.reason().empty());
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
  }
}

TEST(TextWriter, EndsLinesWithCrLfAndReplacesTheFile) {
  ScratchDir dir;
  writefile("out.txt", "old contents that must go");
  {
    TextWriter out("out.txt");
    out.writeline("first");
    out.write("sec");
    out.write('o');
    out.write("nd");
    out.endline();
    out.endline();
    out.write("no end");
    out.close();
    EXPECT_FALSE(out.isopen());
  }
  EXPECT_EQ(readfile("out.txt"), "first\r\nsecond\r\n\r\nno end");
}

TEST(TextWriter, LargeWritesKeepTheirOrder) {
  ScratchDir dir;
  std::string expected;
  {
    TextWriter out("out.txt");
    for (int i = 0; i < 50; ++i) {
      std::string chunk(i * 7919 % 150000, static_cast<char>('a' + i % 26));
      out.writeline(chunk);
      expected += chunk + "\r\n";
    }
    out.flush();
    EXPECT_EQ(readfile("out.txt"), expected);
  }  // the destructor closes without losing anything
  EXPECT_EQ(readfile("out.txt"), expected);
}

TEST(TextWriter, FileInMissingFolderRaisesIoError) {
  ScratchDir dir;
  const std::string path = dir.path() + "nofolder/out.txt";
  try {
    TextWriter out(path);
    ADD_FAILURE() << "no error";
  } catch (const IoError& e) {
    EXPECT_EQ(e.file(), path);
  }
}

// A full disk fails the write that meets it, with the system's reason, however the buffer falls.
TEST(TextWriter, FullDiskRaisesIoError) {
  for (const std::size_t bytes : {std::size_t{10}, std::size_t{1} << 20}) {
    SCOPED_TRACE(bytes);
    try {
      TextWriter out("/dev/full");
      out.write(std::string(bytes, 'x'));
      out.close();
      ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
      EXPECT_EQ(e.reason(), "No space left on device");
    }
  }
}

}  // namespace

// A file held as its bytes is split and decoded as the reader reads it with the rule of the
// lists, and its lines with their ends and the mark are every byte of it.
TEST(RawText, SplitsAndDecodesAsTheReaderReads) {
  ScratchDir dir;
  const struct {
    const char* name;
    std::string bytes;
    std::size_t lines;
  } cases[] = {
      {"every line end", "a\r\nb\nc\rd", 4},
      {"CR at the end", "a\r", 1},
      {"empty lines", "\n\r\n\r\r\n", 4},
      {"nothing", "", 0},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", 0},
      {"UTF-8 with letters outside Windows-1252",
       "\xC5\x81\xC3\xB3\x64\xC5\xBA 5\r\n\xCE\xA9 e\xCC\x81 \xF0\x9F\x98\x80\n", 2},
      {"Windows-1252", "caf\xE9 2\r\n\x80\r", 2},
      {"UTF-16 LE", testing_support::utf16("\xC5\x81 1\r\n\xF0\x9F\x98\x80\rx", false), 3},
      {"UTF-16 BE", testing_support::utf16("a\r\n\r\nb", true), 3},
      {"UTF-16 with an odd last byte and a lone surrogate",
       testing_support::utf16("a\nb", false) + std::string("\x00\xD8\n", 3), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writefile("t.txt", c.bytes);
    const common::TTextLines read = common::readtext("t.txt");
    const common::TRawText raw(c.bytes);
    EXPECT_EQ(raw.encoding(), read.encoding);
    common::TDecodeReport report;
    EXPECT_EQ(raw.decodedlines(report), read.lines);
    EXPECT_EQ(report.outside, read.report.outside);
    EXPECT_EQ(report.firstline, read.report.firstline);
    ASSERT_EQ(raw.lines().size(), c.lines);
    std::string whole(raw.mark());
    for (std::size_t i = 0; i < raw.lines().size(); ++i) whole += raw.whole(i);
    EXPECT_EQ(whole, c.bytes);
  }
}
