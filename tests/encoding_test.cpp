// Encodings at the file boundary: recognising a file's encoding, decoding UTF-8 and UTF-16 to
// Windows-1252 line by line, and encoding written text back.
#include "common/encoding.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "common/fold_table.h"
#include "common/textfile.h"
#include "test_support.h"

namespace {

using common::TEncoding;
using testing_support::readfile;
using testing_support::ScratchDir;
using testing_support::utf16;
using testing_support::writefile;

// A byte order mark settles the encoding at once. Without one, a text is UTF-8 if it has at least
// one complete multi-byte sequence and no malformed one; otherwise it is taken as Windows-1252,
// which covers plain ASCII and the empty file.
TEST(SniffEncodingTest, MarksThenMultiByteSequencesDecide) {
  const struct {
    const char* name;
    // The marked UTF-16 heads hold zero bytes, so they are built with a length; a bare literal
    // would end at the first zero.
    std::string head;
    TEncoding expected;
  } cases[] = {
      {"Empty", "", TEncoding::kWindows1252},
      {"Ascii", "plain text\r\n", TEncoding::kWindows1252},
      {"Utf8Mark", "\xEF\xBB\xBFplain", TEncoding::kUtf8Bom},
      {"Utf16LeMark", std::string("\xFF\xFEh\0", 4), TEncoding::kUtf16Le},
      {"Utf16BeMark", std::string("\xFE\xFF\0h", 4), TEncoding::kUtf16Be},
      {"Utf8Letters", "caf\xC3\xA9", TEncoding::kUtf8},
      {"Utf8Emoji", "\xF0\x9F\x98\x80", TEncoding::kUtf8},
      {"Latin1Letter", "caf\xE9 ok", TEncoding::kWindows1252},
      {"CurlyQuote1252", "don\x92t", TEncoding::kWindows1252},
      {"ValidThenInvalid", "caf\xC3\xA9 na\xEFve", TEncoding::kWindows1252},
      {"Overlong", "\xC0\xAF", TEncoding::kWindows1252},
      {"Surrogate", "\xED\xA0\x80", TEncoding::kWindows1252},
      {"BeyondUnicode", "\xF4\x90\x80\x80", TEncoding::kWindows1252},
      {"CutAtTheEnd", "caf\xC3\xA9 \xE2\x80", TEncoding::kUtf8},
      {"OnlyACutSequence", "\xE2\x80", TEncoding::kWindows1252},
  };
  // Three rows look like sequences but are forbidden: C0 AF is "/" spread over two bytes, ED A0 80
  // is the surrogate U+D800, and F4 90 80 80 is U+110000, one past the last code point. A sequence
  // cut by the end counts neither way: after an é the text stays UTF-8, on its own it proves
  // nothing.
  for (const auto& c : cases) EXPECT_EQ(common::sniffencoding(c.head), c.expected) << c.name;
}

TEST(SniffEncodingTest, OnlyTheFirst64KiBCount) {
  // One byte short of the window, so in the next check the window closes right after 0xC3. That
  // sequence is cut and nothing else speaks for UTF-8, so the answer is Windows-1252.
  std::string head(common::kSniffBytes - 1, 'a');
  EXPECT_EQ(common::sniffencoding(head + "\xC3\xA9" + "\xFF"), TEncoding::kWindows1252);
  EXPECT_EQ(common::sniffencoding(head + "a\xFF"), TEncoding::kWindows1252);
  head.back() = '\xC3';  // a sequence cut by the window's end does not count against UTF-8
  // The é at the very start decides for UTF-8, and the 0xFF lies past the window, where it no
  // longer matters.
  EXPECT_EQ(common::sniffencoding("\xC3\xA9" + head + "\xA9\xFF"), TEncoding::kUtf8);
}

TEST(DecodeUtf8Test, MapsWindows1252CharactersAndCountsTheRest) {
  const struct {
    const char* name;
    std::string utf8;
    // A valid character costs one space however long it is, malformed input one for each byte: α
    // gives one, the cut E2 80 gives two. U+0081, U+008D and U+009D go to bytes that Windows-1252
    // leaves undefined, but U+0080 is outside, because byte 0x80 is the euro sign.
    std::string inner;
    std::int64_t outside;
    // A code point, or the raw byte when firstinvalid is true: 0x3B1 for α, 0xE2 for the cut
    // sequence.
    std::uint32_t first;
    bool firstinvalid;
  } cases[] = {
      {"Ascii", "abc", "abc", 0, 0, false},
      {"Latin1", "caf\xC3\xA9 na\xC3\xAFve \xC3\xBF", "caf\xE9 na\xEFve \xFF", 0, 0, false},
      {"Punctuation", "\xE2\x80\x9C\xE2\x80\x99\xE2\x80\x93\xE2\x80\x94\xE2\x80\xA6\xE2\x82\xAC",
       "\x93\x92\x96\x97\x85\x80", 0, 0, false},
      {"UndefinedBytesRoundTrip", "\xC2\x81\xC2\x8D\xC2\x9D", "\x81\x8D\x9D", 0, 0, false},
      {"OtherC1Control", "a\xC2\x80z", "a z", 1, 0x80, false},
      {"Greek", "\xCE\xB1\xCE\xB2x", "  x", 2, 0x3B1, false},
      {"Emoji", "a\xF0\x9F\x98\x80z", "a z", 1, 0x1F600, false},
      {"InvalidByte", "a\xFFz", "a z", 1, 0xFF, true},
      {"CutSequence", "ab\xE2\x80", "ab  ", 2, 0xE2, true},
      {"LoneContinuation", "\x80x", " x", 1, 0x80, true},
  };
  for (const auto& c : cases) {
    std::string text = c.utf8;
    common::TDecodeReport report;
    // Decoding overwrites the buffer and returns the new length, so the string must be cut to it
    // or old bytes would trail behind. The 7 is the line number to be recorded with the first
    // outside character.
    text.resize(common::decodeutf8(text.data(), text.size(), report, 7));
    EXPECT_EQ(text, c.inner) << c.name;
    EXPECT_EQ(report.outside, c.outside) << c.name;
    if (c.outside == 0) continue;
    EXPECT_EQ(report.first, c.first) << c.name;
    EXPECT_EQ(report.firstinvalid, c.firstinvalid) << c.name;
    EXPECT_EQ(report.firstline, 7) << c.name;
  }
}

// Each letter that Windows-1252 lacks and the Windows-1252 letter it is read as: its base letter,
// with what Windows-1252 has of its marks; -1 where there is none.
TEST(FoldTest, LettersWindows1252LacksFoldToABaseLetterItHas) {
  const std::pair<std::uint32_t, int> cases[] = {
      {0x0141, 'L'},   // Ł, no decomposition
      {0x0142, 'l'},   // ł
      {0x017A, 'z'},   // ź
      {0x0151, 'o'},   // ő
      {0x0219, 's'},   // ș
      {0x021A, 'T'},   // Ț
      {0x0103, 'a'},   // ă
      {0x011F, 'g'},   // ğ
      {0x0131, 'i'},   // ı
      {0x0110, 'D'},   // Đ
      {0x0127, 'h'},   // ħ
      {0x0167, 't'},   // ŧ
      {0x01FB, 0xE5},  // ǻ: a with ring and acute, å kept
      {0x1EC7, 0xEA},  // ệ: e with dot below and circumflex, ê kept
      {0x1E4C, 0xD5},  // Ṍ: Õ
      {0x212B, 0xC5},  // the Angstrom sign, Å
      {0x03B1, -1},    // Greek alpha: no base in Windows-1252
      {0x0439, -1},    // Cyrillic short i: its base и is not in Windows-1252
      {0x014B, -1},    // ŋ, a letter of its own
      {0x0301, -1},    // a combining mark alone
      {0x20AC, -1},    // €, which Windows-1252 has
      {0x1F600, -1},
  };
  for (const auto& [code, byte] : cases) EXPECT_EQ(common::foldto1252(code), byte) << code;
  // The lookup searches the generated table, which must stay sorted.
  for (std::size_t i = 1; i < std::size(common::folds::kLetters); ++i)
    EXPECT_LT(common::folds::kLetters[i - 1].code, common::folds::kLetters[i].code);
}

// Decoding folds letters and joins a combining mark to the letter before it, so that a word keeps
// its letters whether its text is composed or decomposed; each such character counts as folded,
// and where each decoded character came from spans its marks too.
TEST(DecodeUtf8Test, FoldsLettersAndJoinsMarks) {
  const struct {
    const char* name;
    std::string utf8;
    std::string inner;
    // Folded characters are included, so outside less folded is the number read as spaces: ğα
    // gives 2 and 1, hence one space. A joined mark counts as a character: the decomposed "Łódź"
    // has Ł and two acutes, 3, the composed one Ł and ź, 2, since Windows-1252 has ó.
    std::int64_t outside;
    std::int64_t folded;
    // Where each decoded character starts in the UTF-8 bytes, then the total length, so there is
    // one entry more than characters. In the decomposed "Łódź" the o and its acute fill bytes 2 to
    // 4, so d starts at 5.
    std::vector<std::uint32_t> offsets;
  } cases[] = {
      {"Composed", "\xC5\x81\xC3\xB3\x64\xC5\xBA", "L\xF3\x64z", 2, 2, {0, 2, 4, 5, 7}},
      {"Decomposed", "\xC5\x81o\xCC\x81\x64z\xCC\x81", "L\xF3\x64z", 3, 3, {0, 2, 5, 6, 9}},
      {"TwoMarks", "a\xCC\x8A\xCC\x81!", "\xE5!", 2, 2, {0, 5, 6}},
      {"MarkAfterAMarkThatJoined", "e\xCC\xA3\xCC\x82", "\xEA", 2, 2, {0, 5}},
      {"MarkAfterABlank", "a \xCC\x81", "a  ", 1, 0, {0, 1, 2, 4}},
      {"MarkAtTheStart", "\xCC\x81x", " x", 1, 0, {0, 2, 3}},
      {"MarkAfterALetterReadAsASpace", "\xCE\xB1\xCC\x81", "  ", 2, 0, {0, 2, 4}},
      {"MarkAfterAnInvalidByte", "\xFF\xCC\x81", "  ", 2, 0, {0, 1, 3}},
      {"FoldedAndSpaced", "\xC4\x9F\xCE\xB1", "g ", 2, 1, {0, 2, 4}},
  };
  // A mark can join past another mark: e, dot below and circumflex become ê, and the dot is
  // dropped. With no letter to join, as after a blank, at the start or after a character read as a
  // space, the mark becomes a space itself and does not count as folded.
  for (const auto& c : cases) {
    std::string text = c.utf8;
    common::TDecodeReport report;
    text.resize(common::decodeutf8(text.data(), text.size(), report, 1));
    EXPECT_EQ(text, c.inner) << c.name;
    EXPECT_EQ(report.outside, c.outside) << c.name;
    EXPECT_EQ(report.folded, c.folded) << c.name;
    std::vector<std::uint32_t> offsets;
    // Takes the untouched UTF-8, since the decoding above has overwritten its own copy.
    common::utf8offsets(c.utf8, offsets);
    EXPECT_EQ(offsets, c.offsets) << c.name;
  }
}

TEST(EncodeTextTest, EveryByteGoesToUnicodeAndBack) {
  std::string all;
  // Byte 0 is left out; the other 255 must survive, among them the five that Windows-1252 leaves
  // undefined.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  for (TEncoding e : {TEncoding::kUtf8, TEncoding::kUtf16Le, TEncoding::kUtf16Be}) {
    std::string encoded;
    common::encodetext(all, e, encoded);
    std::string utf8 = encoded;
    if (e != TEncoding::kUtf8) {
      utf8.clear();
      // UTF-16 goes back by way of UTF-8, the form that decodeutf8 reads. The true says that no
      // more input follows.
      common::utf16toutf8(encoded, e == TEncoding::kUtf16Be, true, utf8);
    }
    common::TDecodeReport report;
    utf8.resize(common::decodeutf8(utf8.data(), utf8.size(), report, 1));
    EXPECT_EQ(utf8, all) << common::encodingname(e);
    EXPECT_EQ(report.outside, 0);
  }
  EXPECT_EQ(common::toutf8("\x93"
                           "caf\xE9\x94 \x80"),
            "\xE2\x80\x9C"
            "caf\xC3\xA9\xE2\x80\x9D \xE2\x82\xAC");
}

TEST(Utf16Test, SurrogatePairsAndBrokenUnitsAtChunkEnds) {
  std::string out;
  // U+1F600 as a pair, split after the high surrogate: the surrogate waits for more input.
  const std::string pair("\x3D\xD8\x00\xDE", 4);
  // The result is the number of bytes used up. While more input may follow, a high surrogate alone
  // uses 0, and the same bytes are handed in again with the rest: D83D and DE00 then make U+1F600
  // and use 4.
  EXPECT_EQ(common::utf16toutf8(pair.substr(0, 2), false, false, out), 0u);
  EXPECT_EQ(common::utf16toutf8(pair, false, false, out), 4u);
  EXPECT_EQ(out, "\xF0\x9F\x98\x80");
  out.clear();
  // An unpaired low surrogate and an odd last byte come out as invalid bytes.
  EXPECT_EQ(common::utf16toutf8(std::string("\x00\xDCh\0x", 5), false, true, out), 5u);
  EXPECT_EQ(out, "\xFFh\xFF");
}

TEST(ShownNameTest, Utf8NamesAreShownInWindows1252) {
  EXPECT_EQ(common::shownname("dir/caf\xC3\xA9.txt"), "dir/caf\xE9.txt");
  // In a name, what Windows-1252 lacks becomes a question mark, not a space as in a text.
  EXPECT_EQ(common::shownname("\xCE\xB1\xCE\xB2.txt"), "??.txt");
  EXPECT_EQ(common::shownname("caf\xE9.txt"), "caf\xE9.txt");  // not UTF-8: bytes as they are
  EXPECT_EQ(common::shownname("plain.txt"), "plain.txt");
}

// A control character would act on the terminal that shows a name (an escape sequence can set
// its title or clear it): each is shown as \xHH, also the bytes that Windows-1252 leaves
// undefined, which a terminal would take for C1 controls.
TEST(ShownNameTest, ControlCharactersAreShownEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {"t\x1B]0;owned\x07.txt", "t\\x1B]0;owned\\x07.txt"},
      {"two\nlines\r.txt", "two\\x0Alines\\x0D.txt"},
      {"tab\there\x7F", "tab\\x09here\\x7F"},
      {"caf\xC3\xA9\x1B.txt", "caf\xE9\\x1B.txt"},  // UTF-8
      {"caf\xE9\x1B.txt", "caf\xE9\\x1B.txt"},      // bytes as they are
      {"c1\xC2\x81\xC2\x9D.txt", "c1\\x81\\x9D.txt"},
      {"raw\x81\x8D\x8F\x90\x9D\x80.txt", "raw\\x81\\x8D\\x8F\\x90\\x9D\x80.txt"},
      {"back\\slash.txt", "back\\slash.txt"},
  };
  // U+0081 in UTF-8 is first turned into byte 0x81 and then escaped, while 0x80 stays, being the
  // euro sign. A backslash is not doubled, so the shown form cannot be turned back into the name
  // with certainty.
  for (const auto& [name, shown] : cases) EXPECT_EQ(common::shownname(name), shown) << name;
}

TEST(OutsideMessageTest, SaysHowManyAndWhereTheFirstWas) {
  common::TDecodeReport report;
  report.add(0x3B1, false, 3);
  EXPECT_EQ(common::outsidemessage(report),
            " 1 character outside Windows-1252 read as spaces (first: U+03B1 at line 3)");
  for (int i = 0; i < 11; ++i) report.add(0x1F600, false, 9);
  EXPECT_EQ(common::outsidemessage(report),
            " 12 characters outside Windows-1252 read as spaces (first: U+03B1 at line 3)");
  common::TDecodeReport invalid;
  invalid.add(0xC3, true, 1);
  EXPECT_EQ(common::outsidemessage(invalid),
            " 1 character outside Windows-1252 read as spaces (first: byte 0xC3 at line 1)");
  common::TDecodeReport folded;
  // A folded letter raises the total as well, so with the α added further down the message has 3,
  // split into 2 and 1.
  folded.addfolded(0x141, 2);
  EXPECT_EQ(common::outsidemessage(folded),
            " 1 character outside Windows-1252 read as its base letter (first: U+0141 at line 2)");
  folded.addfolded(0x17A, 2);
  EXPECT_EQ(common::outsidemessage(folded),
            " 2 characters outside Windows-1252 read as their base letters (first: U+0141 at line "
            "2)");
  folded.add(0x3B1, false, 4);
  EXPECT_EQ(common::outsidemessage(folded),
            " 3 characters outside Windows-1252: 2 read as their base letters, 1 as a space "
            "(first: U+0141 at line 2)");
}

// Reads a file to its end. The lines are copied out of the views because the reader is gone when
// this returns, and the report is taken last because it grows while lines are read. Both pointers
// may be null.
std::vector<std::string> readall(const std::string& path, common::LineRule rule,
                                 TEncoding* encoding = nullptr,
                                 common::TDecodeReport* report = nullptr) {
  common::LineReader reader(path, rule);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.next(line)) lines.emplace_back(line);
  if (encoding) *encoding = reader.encoding();
  if (report) *report = reader.report();
  return lines;
}

TEST(LineReaderEncodingTest, EveryEncodingGivesTheSameLines) {
  const std::string utf8 =
      "\xE2\x80\x9C"
      "Caf\xC3\xA9 owner\xE2\x80\x9D \xE2\x80\x93 don\xE2\x80\x99t\n"
      "na\xC3\xAFve\xE2\x80\xA6 5\xE2\x82\xAC\n";
  const std::vector<std::string> lines = {
      "\x93"
      "Caf\xE9 owner\x94 \x96 don\x92t",
      "na\xEFve\x85 5\x80"};
  const struct {
    const char* name;
    std::string bytes;
    TEncoding encoding;
  } cases[] = {
      {"Utf8", utf8, TEncoding::kUtf8},
      {"Utf8Mark", "\xEF\xBB\xBF" + utf8, TEncoding::kUtf8Bom},
      {"Utf16Le", utf16(utf8, false), TEncoding::kUtf16Le},
      {"Utf16Be", utf16(utf8, true), TEncoding::kUtf16Be},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    writefile("t.txt", c.bytes);
    // The first line opens with a curly quote, so a byte order mark left in the text would show as
    // an extra character under either rule.
    for (auto rule : {common::LineRule::kLfOrCrLf, common::LineRule::kCountingProgram}) {
      TEncoding found;
      EXPECT_EQ(readall("t.txt", rule, &found), lines) << c.name;
      EXPECT_EQ(found, c.encoding) << c.name;
    }
  }
}

TEST(LineReaderEncodingTest, LargeUtf16FileAcrossChunks) {
  ScratchDir dir;
  std::string utf8;
  // In UTF-16 the text comes to over 1.6 million bytes. A byte lost or doubled where two chunks
  // meet would misalign the units after it, and the last line would come out wrong.
  for (int i = 0; i < 60000; ++i) utf8 += "caf\xC3\xA9 \xE2\x80\x99 " + std::to_string(i) + "\r\n";
  writefile("big.txt", utf16(utf8, true));
  const auto lines = readall("big.txt", common::LineRule::kLfOrCrLf);
  ASSERT_EQ(lines.size(), 60000u);
  EXPECT_EQ(lines[0], "caf\xE9 \x92 0");
  EXPECT_EQ(lines[59999], "caf\xE9 \x92 59999");
}

TEST(LineReaderEncodingTest, WhatIsOutsideIsCountedOnceWithItsLine) {
  ScratchDir dir;
  // Valid UTF-8 in the first 64 KiB; a Greek letter on line 3 and an invalid byte further on.
  writefile("g.txt", "caf\xC3\xA9\r\nok\r\n\xCE\xB1 b\r\n" + std::string(70000, 'x') + "\xFF\r\n");
  common::TDecodeReport report;
  common::LineReader reader("g.txt");
  std::string_view line;
  ASSERT_TRUE(reader.next(line));
  reader.rewind();  // a rewind counts anew
  std::vector<std::string> lines;
  while (reader.next(line)) lines.emplace_back(line);
  EXPECT_EQ(lines[2], "  b");
  EXPECT_EQ(lines[3], std::string(70000, 'x') + " ");
  EXPECT_EQ(reader.report().outside, 2);
  EXPECT_EQ(common::outsidemessage(reader.report()),
            " 2 characters outside Windows-1252 read as spaces (first: U+03B1 at line 3)");
}

TEST(LineReaderEncodingTest, BrokenFilesDoNotStopTheReader) {
  ScratchDir dir;
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    std::int64_t outside;
  } cases[] = {
      {"AllInvalid", "\xFD\xFF\xFE\x80", {"\xFD\xFF\xFE\x80"}, 0},  // read as Windows-1252
      {"Utf8EndsInsideASequence", "caf\xC3\xA9 \xE2\x80", {"caf\xE9   "}, 2},
      {"Utf16OddLength", std::string("\xFF\xFEh\0i", 5), {"h "}, 1},
      {"Utf16LoneSurrogate", std::string("\xFF\xFE\x00\xD8h\0", 6), {" h"}, 1},
      {"OnlyAMark", "\xEF\xBB\xBF", {}, 0},
  };
  // FF FE in the middle of a file is not a mark, so the first row is Windows-1252 with nothing
  // outside. Broken pieces become spaces: two for the two bytes of cut UTF-8, one for the odd last
  // byte of UTF-16 and one for the unpaired D800. A file with nothing but a mark has no lines, not
  // one empty line.
  for (const auto& c : cases) {
    writefile("b.txt", c.bytes);
    common::TDecodeReport report;
    EXPECT_EQ(readall("b.txt", common::LineRule::kLfOrCrLf, nullptr, &report), c.lines) << c.name;
    EXPECT_EQ(report.outside, c.outside) << c.name;
  }
}

TEST(LineReaderEncodingTest, InnerFilesAreReadAsTheyAre) {
  ScratchDir dir;
  writefile("own.txt", "\xC3\xA9\r\n");
  // kInner turns the recognition off: C3 A9 comes back as two bytes, where decoding would give the
  // one byte E9.
  common::LineReader reader("own.txt", common::LineRule::kLfOrCrLf, common::Decoding::kInner);
  std::string_view line;
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ(line, "\xC3\xA9");
}

TEST(TextWriterEncodingTest, WritesTheEncodingWithItsMarkOnlyAtTheStart) {
  ScratchDir dir;
  const struct {
    TEncoding encoding;
    // UTF-16 has zero bytes, hence the explicit length: a mark of 2 bytes and 7 units of 2, for c,
    // a, f, é, the apostrophe, CR and LF, make 16.
    std::string bytes;
  } cases[] = {
      {TEncoding::kWindows1252, "caf\xE9\x92\r\n"},
      {TEncoding::kUtf8, "caf\xC3\xA9\xE2\x80\x99\r\n"},
      {TEncoding::kUtf8Bom,
       "\xEF\xBB\xBF"
       "caf\xC3\xA9\xE2\x80\x99\r\n"},
      {TEncoding::kUtf16Le, std::string("\xFF\xFE"
                                        "c\0a\0f\0\xE9\0\x19\x20\r\0\n\0",
                                        16)},
      {TEncoding::kUtf16Be, std::string("\xFE\xFF\0c\0a\0f\0\xE9\x20\x19\0\r\0\n", 16)},
  };
  for (const auto& c : cases) {
    {
      // The block ends the writer's life before the file is read, so that its text has reached the
      // file. The false starts the file afresh, dropping what the previous case wrote.
      common::TextWriter out("w.txt", false, c.encoding);
      out.writeline("caf\xE9\x92");
    }
    EXPECT_EQ(readfile("w.txt"), c.bytes) << common::encodingname(c.encoding);
    {
      common::TextWriter more("w.txt", true, c.encoding);  // appending adds no second mark
      more.writeline("caf\xE9\x92");
    }
    // Empty for an encoding without a mark, and the substr below then repeats the whole line.
    const std::string mark(common::byteordermark(c.encoding));
    EXPECT_EQ(readfile("w.txt"), c.bytes + c.bytes.substr(mark.size()))
        << common::encodingname(c.encoding);
  }
}

TEST(TextWriterEncodingTest, AppendingFollowsTheTargetOrElseTheSource) {
  ScratchDir dir;
  const struct {
    const char* name;
    const char* target;  // nullptr: no such file
    TEncoding source;
    TEncoding expected;
  } cases[] = {
      {"NewFileTakesTheSource", nullptr, TEncoding::kUtf8Bom, TEncoding::kUtf8Bom},
      {"EmptyFileTakesTheSource", "", TEncoding::kUtf16Le, TEncoding::kUtf16Le},
      {"AsciiFileTakesTheSource", "THE\r\n", TEncoding::kUtf8, TEncoding::kUtf8},
      {"Windows1252Stays", "CAF\xC9\r\n", TEncoding::kUtf8, TEncoding::kWindows1252},
      {"Utf8Stays", "CAF\xC3\x89\r\n", TEncoding::kWindows1252, TEncoding::kUtf8},
      {"MarkStays", "\xEF\xBB\xBFTHE\r\n", TEncoding::kWindows1252, TEncoding::kUtf8Bom},
  };
  // A target with no mark and nothing beyond ASCII does not tell its encoding, so the source's is
  // taken: "THE" with a UTF-8 source gives UTF-8. A single 0xC9 or a mark fixes it, since
  // appending in another encoding would leave one file in two encodings.
  for (const auto& c : cases) {
    std::remove("t.txt");
    if (c.target) writefile("t.txt", c.target);
    EXPECT_EQ(common::appendencoding("t.txt", c.source), c.expected) << c.name;
  }
}

TEST(ResultsEncodingTest, SettingNamesAndTheAutomaticChoice) {
  common::TResultsEncoding value;
  const std::pair<const char*, common::TResultsEncoding> names[] = {
      {"auto", common::TResultsEncoding::kAuto},
      {"UTF-8", common::TResultsEncoding::kUtf8},
      {"utf8", common::TResultsEncoding::kUtf8},
      {"windows-1252", common::TResultsEncoding::kWindows1252},
      {"cp1252", common::TResultsEncoding::kWindows1252}};
  for (const auto& [text, expected] : names) {
    ASSERT_TRUE(common::parseresultsencoding(text, value)) << text;
    EXPECT_EQ(value, expected) << text;
  }
  EXPECT_FALSE(common::parseresultsencoding("latin1", value));
  using common::TResultsEncoding;
  // The flag says whether the run read Unicode. It decides under kAuto; a fixed setting holds
  // against it in both directions.
  EXPECT_EQ(common::resultsencoding(TResultsEncoding::kAuto, false), TEncoding::kWindows1252);
  EXPECT_EQ(common::resultsencoding(TResultsEncoding::kAuto, true), TEncoding::kUtf8);
  EXPECT_EQ(common::resultsencoding(TResultsEncoding::kUtf8, false), TEncoding::kUtf8);
  EXPECT_EQ(common::resultsencoding(TResultsEncoding::kWindows1252, true), TEncoding::kWindows1252);
}

}  // namespace
