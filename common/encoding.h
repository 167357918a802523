// Text encodings at the file boundary. Inside both programs text is single-byte Windows-1252;
// files may also be UTF-8 (with or without a byte-order mark) or UTF-16 with a mark. This module
// recognises a file's encoding from its first bytes, decodes UTF-8 to the inner form, and
// encodes the inner form back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {

enum class TEncoding : std::uint8_t { kWindows1252, kUtf8, kUtf8Bom, kUtf16Le, kUtf16Be };

// True for every encoding but Windows-1252.
inline bool isunicode(TEncoding e) { return e != TEncoding::kWindows1252; }
// "Windows-1252", "UTF-8", "UTF-8 with BOM", "UTF-16 LE", "UTF-16 BE".
const char* encodingname(TEncoding e);
// The byte-order mark a file of this encoding starts with; empty for Windows-1252 and UTF-8.
std::string_view byteordermark(TEncoding e);

// How the results files are written: UTF-8 when the run read a Unicode text or list (auto), or
// always one of the two.
enum class TResultsEncoding : std::uint8_t { kAuto, kUtf8, kWindows1252 };
// Takes "auto", "utf-8" or "windows-1252" (any letter case; "utf8" and "cp1252" too).
bool parseresultsencoding(std::string_view text, TResultsEncoding& value);
const char* resultsencodingname(TResultsEncoding value);  // "auto", "utf-8", "windows-1252"
// The encoding a results file gets under setting when the run read a Unicode file (or not).
TEncoding resultsencoding(TResultsEncoding setting, bool readunicode);

// How many bytes at the start of a file decide between UTF-8 and Windows-1252.
inline constexpr std::size_t kSniffBytes = 65536;

// The encoding of a file that starts with head (its first kSniffBytes bytes, or all of it): a
// UTF-8 or UTF-16 byte-order mark; else UTF-8 when head holds at least one multi-byte sequence
// and no invalid one (a sequence cut short by the end of head does not count); else
// Windows-1252.
TEncoding sniffencoding(std::string_view head);
// The first kSniffBytes bytes of the file at path, or all it has; empty when it cannot be read.
std::string readhead(const std::string& path);
// The encoding of the file at path, read from its start; Windows-1252 when it cannot be read.
TEncoding fileencoding(const std::string& path);

// What decoding one file met: characters that Windows-1252 lacks and invalid bytes. Each is read
// as a space, but for the letters folded to a letter Windows-1252 has (foldto1252) and the
// combining marks joined to the letter before them.
struct TDecodeReport {
  std::int64_t outside = 0;  // all of them
  std::int64_t folded = 0;   // of those, the folded letters and joined marks
  std::uint32_t first = 0;   // the first: a code point, or an invalid byte
  bool firstinvalid = false;
  std::int64_t firstline = 0;  // 1-based
  void add(std::uint32_t code, bool invalid, std::int64_t line) {
    if (outside++ == 0) {
      first = code;
      firstinvalid = invalid;
      firstline = line;
    }
  }
  void addfolded(std::uint32_t code, std::int64_t line) {
    ++folded;
    add(code, false, line);
  }
};
// " 12 characters outside Windows-1252 read as spaces (first: U+03B1 at line 3)"; an invalid
// byte shows as "byte 0xC3". With folded letters: " 2 characters outside Windows-1252 read as
// their base letters (first: U+0141 at line 1)", or, with both, " 5 characters outside
// Windows-1252: 2 read as their base letters, 3 as spaces (first: ...)".
std::string outsidemessage(const TDecodeReport& report);

// The Windows-1252 byte of a code point, or -1 when Windows-1252 lacks it. Byte values that
// Windows-1252 leaves undefined (129, 141, 143, 144, 157) stand for the C1 controls of the
// same number, so that every byte goes to Unicode and back unchanged.
int unicodeto1252(std::uint32_t code);
// The code point of a Windows-1252 byte.
std::uint32_t unicodeof1252(unsigned char byte);

// The byte of the Windows-1252 letter that a letter Windows-1252 lacks is read as: its base
// letter by Unicode's decomposition (Ł: L, ź: z, ő: o, ș: s), keeping what Windows-1252 has of
// its marks (ǻ: å); -1 for any other code point. The table is common/fold_table.h.
int foldto1252(std::uint32_t code);
// Whether code is a combining mark that decoding joins to the character before it.
bool combiningmark(std::uint32_t code);
// The byte of the Windows-1252 letter that the Windows-1252 letter letter and the combining mark
// mark make together (e and U+0301: é), or -1.
int composeto1252(unsigned char letter, std::uint32_t mark);

// Decodes UTF-8 text in place into Windows-1252 and returns its new length. A letter outside
// Windows-1252 becomes its foldto1252 letter; a combining mark after a character that is not a
// blank is joined to it (composeto1252) or, when they make no Windows-1252 letter, left out, so
// that decomposed text reads as composed text does; any other character outside Windows-1252
// and an invalid byte become a space. Each is added to report under line.
std::size_t decodeutf8(char* text, std::size_t length, TDecodeReport& report, std::int64_t line);

// Transcodes UTF-16 (little- or big-endian) to UTF-8, appending to out. Returns how many bytes
// of in were used: an odd last byte or a high surrogate at the end waits for more input unless
// final. An unpaired surrogate or odd byte comes out as the invalid UTF-8 byte 0xFF.
std::size_t utf16toutf8(std::string_view in, bool bigendian, bool final, std::string& out);

// Where each character of decodeutf8's result came from: offsets[i] is the byte of utf8 where
// character i begins (with the combining marks joined to it), and one more entry closes the
// last.
void utf8offsets(std::string_view utf8, std::vector<std::uint32_t>& offsets);

// Appends UTF-8 text to out in e: as it is for UTF-8 (invalid bytes too), as UTF-16 (an invalid
// byte as U+FFFD), or decoded to Windows-1252 like decodeutf8 does.
void encodeutf8(std::string_view utf8, TEncoding e, std::string& out);

// Appends Windows-1252 text encoded in e to out (no byte-order mark).
void encodetext(std::string_view text, TEncoding e, std::string& out);
// Windows-1252 text as UTF-8.
std::string toutf8(std::string_view text);

// A file name as the programs show it in their texts: names are bytes, usually UTF-8, so a valid
// UTF-8 name is decoded to Windows-1252 ('?' for a character it lacks); another name is shown
// byte for byte. A control character (below 32, 127, and the bytes 129, 141, 143, 144 and 157
// that Windows-1252 leaves undefined) is shown as \xHH, so that a name never acts on the
// terminal or breaks a line of a results file.
std::string shownname(std::string_view path);
// Any other text from outside that a program shows (a list set's title, licence or attribution,
// a name the user typed), as shownname shows a name: its control characters can never act on the
// terminal or break a line.
inline std::string showntext(std::string_view text) { return shownname(text); }

}  // namespace common
