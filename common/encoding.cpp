// Encoding recognition, UTF-8 and UTF-16 decoding to Windows-1252, and encoding back.
#include "common/encoding.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "common/fold_table.h"
#include "common/work_folder.h"

namespace common {

namespace {

// The code points of Windows-1252 bytes 128 to 159; 0 where the byte is undefined.
constexpr std::uint16_t kHigh1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The UTF-8 bytes of every Windows-1252 byte.
struct TUtf8Table {
  // Filled only up to length[b], with no terminating zero, so a reader has to take the length
  // along with the bytes. Three bytes are the most needed, since the highest code in kHigh1252 is
  // 0x2122.
  char bytes[256][4];
  std::uint8_t length[256];
  TUtf8Table() {
    for (int b = 0; b < 256; ++b) {
      std::string s;
      std::uint32_t code = unicodeof1252(static_cast<unsigned char>(b));
      if (code < 0x80) {
        s += static_cast<char>(code);
      } else if (code < 0x800) {
        s += static_cast<char>(0xC0 | (code >> 6));
        s += static_cast<char>(0x80 | (code & 0x3F));
      } else {
        s += static_cast<char>(0xE0 | (code >> 12));
        s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (code & 0x3F));
      }
      std::memcpy(bytes[b], s.data(), s.size());
      length[b] = static_cast<std::uint8_t>(s.size());
    }
  }
};

// The table is built on the first call and shared from then on; C++ makes the initialization of a
// local static happen once even when threads race for it.
const TUtf8Table& utf8table() {
  static const TUtf8Table table;
  return table;
}

// Kept apart from 0 for sniffencoding, where a head cut off in mid-character must not count
// against UTF-8. The other callers test for n <= 0 and treat both results as invalid.
constexpr int kTruncated = -1;

// Reads one UTF-8 sequence of at least two bytes at p: its length and code, 0 when it is
// invalid, kTruncated when the bytes end inside what could still be a valid sequence.
int utf8sequence(const unsigned char* p, std::size_t avail, std::uint32_t& code) {
  // p[0] is read unchecked, so avail must be at least 1. An ASCII byte gives 0 like an invalid
  // one; callers deal with ASCII before they call. When the result is not positive, code may be
  // unset or hold a partial value.
  const unsigned char b = p[0];
  int length;
  // The range allowed for the next byte. Only the second byte can have a narrower one, so the loop
  // puts the full range back after its first pass.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    code = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    code = b & 0x0F;
    // After 0xE0 and 0xF0 a smaller second byte would spell a code that fits a shorter sequence;
    // after 0xF4 one above 0x8F would pass U+10FFFF.
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    code = b & 0x07;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= avail) return kTruncated;
    const unsigned char c = p[i];
    if (c < low || c > high) return 0;
    low = 0x80;
    high = 0xBF;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC, the euro
    // sign.
    code = (code << 6) | (c & 0x3F);
  }
  return length;
}

void appendutf8(std::uint32_t code, std::string& out) {
  // Takes any code up to 0x10FFFF and does not look for surrogates; utf16toutf8 sorts those out
  // before it calls.
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Skips the ASCII bytes of p from i on, eight at a time where it can.
std::size_t skipascii(const unsigned char* p, std::size_t i, std::size_t length) {
  while (i + 8 <= length) {
    std::uint64_t w;
    // The copy allows the load at any alignment. The mask tests the top bit of all eight bytes at
    // once, so byte order does not matter; the byte loop below then finds the exact place within
    // the word.
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ULL) break;
    i += 8;
  }
  while (i < length && p[i] < 0x80) ++i;
  return i;
}

}  // namespace

const char* encodingname(TEncoding e) {
  switch (e) {
    case TEncoding::kWindows1252:
      return "Windows-1252";
    case TEncoding::kUtf8:
      return "UTF-8";
    case TEncoding::kUtf8Bom:
      return "UTF-8 with BOM";
    case TEncoding::kUtf16Le:
      return "UTF-16 LE";
    case TEncoding::kUtf16Be:
      return "UTF-16 BE";
  }
  return "";
}

std::string_view byteordermark(TEncoding e) {
  switch (e) {
    case TEncoding::kUtf8Bom:
      return "\xEF\xBB\xBF";
    case TEncoding::kUtf16Le:
      return "\xFF\xFE";
    case TEncoding::kUtf16Be:
      return "\xFE\xFF";
    default:
      return {};
  }
}

bool parseresultsencoding(std::string_view text, TResultsEncoding& value) {
  // Only A to Z are lowered, by hand, so the locale has no say in which settings are accepted.
  // When the text matches none of the names, value keeps what it held.
  std::string lower;
  for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "auto")
    value = TResultsEncoding::kAuto;
  else if (lower == "utf-8" || lower == "utf8")
    value = TResultsEncoding::kUtf8;
  else if (lower == "windows-1252" || lower == "cp1252")
    value = TResultsEncoding::kWindows1252;
  else
    return false;
  return true;
}

const char* resultsencodingname(TResultsEncoding value) {
  // The names given here are ones parseresultsencoding accepts, so a setting can be written out
  // and read back.
  switch (value) {
    case TResultsEncoding::kUtf8:
      return "utf-8";
    case TResultsEncoding::kWindows1252:
      return "windows-1252";
    default:
      return "auto";
  }
}

TEncoding resultsencoding(TResultsEncoding setting, bool readunicode) {
  // An explicit setting wins; readunicode matters only for kAuto.
  if (setting == TResultsEncoding::kUtf8 || (setting == TResultsEncoding::kAuto && readunicode))
    return TEncoding::kUtf8;
  return TEncoding::kWindows1252;
}

TEncoding sniffencoding(std::string_view head) {
  // The marks come first because they settle the matter alone: FF and FE cannot occur in UTF-8, so
  // a UTF-16 file would otherwise fall through to Windows-1252.
  for (TEncoding e : {TEncoding::kUtf8Bom, TEncoding::kUtf16Le, TEncoding::kUtf16Be})
    if (head.substr(0, byteordermark(e).size()) == byteordermark(e)) return e;
  head = head.substr(0, kSniffBytes);
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  const std::size_t length = head.size();
  bool multibyte = false;
  std::size_t i = 0;
  for (;;) {
    i = skipascii(p, i, length);
    if (i == length) break;
    std::uint32_t code;
    const int n = utf8sequence(p + i, length - i, code);
    // The head may end inside a character, which says nothing against UTF-8. The cut sequence does
    // not set multibyte either, so a head whose only non-ASCII bytes are such a tail is still
    // taken for Windows-1252.
    if (n == kTruncated) break;
    if (n == 0) return TEncoding::kWindows1252;
    multibyte = true;
    i += static_cast<std::size_t>(n);
  }
  // Pure ASCII reads the same in both encodings and is reported as Windows-1252.
  return multibyte ? TEncoding::kUtf8 : TEncoding::kWindows1252;
}

std::string readhead(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting when the path is a named pipe that nobody writes to.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  std::string head(kSniffBytes, '\0');
  std::size_t got = 0;
  while (got < head.size()) {
    // A read may return fewer bytes than asked for, hence the loop. An error ends it like the end
    // of the file and keeps what was read so far; a file that cannot be opened gives an empty
    // head, which sniffs as Windows-1252.
    const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  head.resize(got);
  return head;
}

TEncoding fileencoding(const std::string& path) { return sniffencoding(readhead(path)); }

std::string outsidemessage(const TDecodeReport& report) {
  char first[32];
  if (report.firstinvalid)
    std::snprintf(first, sizeof first, "byte 0x%02X", static_cast<unsigned>(report.first));
  else
    std::snprintf(first, sizeof first, "U+%04X", static_cast<unsigned>(report.first));
  // The message starts with a blank so that it can follow other text directly. With outside 5 and
  // folded 2 it reads " 5 characters outside Windows-1252: 2 read as their base letters, 3 as
  // spaces", then the first one and its line.
  std::string message(" ");
  message += std::to_string(report.outside);
  message += report.outside == 1 ? " character" : " characters";
  const auto asbase = [](std::int64_t n) {
    return n == 1 ? "its base letter" : "their base letters";
  };
  // The folded characters are counted within outside, so the rest are those that became spaces.
  const std::int64_t spaces = report.outside - report.folded;
  if (report.folded == 0)
    message += " outside Windows-1252 read as spaces (first: ";
  else if (spaces == 0)
    message += std::string(" outside Windows-1252 read as ") + asbase(report.folded) + " (first: ";
  else
    message += " outside Windows-1252: " + std::to_string(report.folded) + " read as " +
               asbase(report.folded) + ", " + std::to_string(spaces) +
               (spaces == 1 ? " as a space" : " as spaces") + " (first: ";
  message += first;
  message += " at line " + std::to_string(report.firstline) + ")";
  return message;
}

int unicodeto1252(std::uint32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
  // A code from 0x80 to 0x9F maps to itself only where Windows-1252 leaves the byte undefined,
  // matching unicodeof1252: 0x81 gives 0x81, but 0x80 gives -1 because that byte is the euro sign.
  if (code <= 0x9F) return kHigh1252[code - 0x80] == 0 ? static_cast<int>(code) : -1;
  // Typographic punctuation, the most common of them, in one step.
  static const auto punctuation = [] {
    std::array<std::uint8_t, 0x40> bytes{};
    for (int i = 0; i < 32; ++i)
      if (kHigh1252[i] >= 0x2000 && kHigh1252[i] < 0x2040)
        bytes[kHigh1252[i] - 0x2000] = static_cast<std::uint8_t>(0x80 + i);
    return bytes;
  }();
  // Zero can mark a missing entry here, as the bytes stored start at 0x80.
  if (code >= 0x2000 && code < 0x2040)
    return punctuation[code - 0x2000] ? punctuation[code - 0x2000] : -1;
  // 0x2122 is the highest code in the table. The search below cannot hit the zero entries, since
  // code is above 0xFF by now.
  if (code > 0x2122) return -1;
  for (int i = 0; i < 32; ++i)
    if (kHigh1252[i] == code) return 0x80 + i;
  return -1;
}

std::uint32_t unicodeof1252(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F && kHigh1252[byte - 0x80] != 0) return kHigh1252[byte - 0x80];
  return byte;
}

int foldto1252(std::uint32_t code) {
  // The binary search relies on kLetters being sorted by code.
  const auto* letters = std::begin(folds::kLetters);
  const auto* end = std::end(folds::kLetters);
  const auto* at = std::lower_bound(
      letters, end, code, [](const folds::TLetterFold& f, std::uint32_t c) { return f.code < c; });
  return at != end && at->code == code ? at->byte : -1;
}

bool combiningmark(std::uint32_t code) {
  return code >= folds::kFirstMark && code <= folds::kLastMark;
}

int composeto1252(unsigned char letter, std::uint32_t mark) {
  // The letter is a Windows-1252 byte, so one that already carries an accent can be looked up too;
  // -1 means the table has no such pair.
  for (const folds::TComposition& c : folds::kCompositions)
    if (c.base == letter && c.mark == mark) return c.byte;
  return -1;
}

namespace {

// Decodes length bytes of UTF-8 at in into Windows-1252 as decodeutf8 says, writing the
// characters to out (which may be in itself, or null to write nothing) and, when offsets is
// given, where each begins in in. Returns how many characters there are.
std::size_t decode(const unsigned char* in, std::size_t length, unsigned char* out,
                   TDecodeReport& report, std::int64_t line, std::vector<std::uint32_t>* offsets) {
  // The ASCII run [from, to) of in, as it is.
  auto ascii = [&](std::size_t from, std::size_t to, std::size_t at) {
    // In place, source and target can overlap, hence memmove; a run that already lies where it
    // belongs is not touched. Writing over the input is possible because output never overtakes
    // it: a sequence of two or more bytes gives at most one character, and an invalid byte gives
    // exactly one.
    if (out != nullptr && to > from && out + at != in + from)
      std::memmove(out + at, in + from, to - from);
    if (offsets != nullptr)
      for (std::size_t k = from; k < to; ++k) offsets->push_back(static_cast<std::uint32_t>(k));
  };
  std::size_t i = skipascii(in, 0, length);
  ascii(0, i, 0);
  std::size_t count = i;
  // Kept in a variable rather than read back from out, which may be null. The blank it starts with
  // keeps a mark at the very beginning from being joined to anything.
  unsigned char last = i > 0 ? in[i - 1] : ' ';  // the last character given
  while (i < length) {
    // in[i] begins a sequence here; the ASCII run after it moves down in one piece.
    std::uint32_t code;
    const int n = utf8sequence(in + i, length - i, code);
    const std::size_t at = i;
    int mapped;
    // A sequence cut off by the end of the input counts as invalid, so text decoded in pieces must
    // be split between characters: E2 82 at the end becomes two spaces and two reports.
    if (n <= 0) {
      report.add(in[i], true, line);
      mapped = ' ';
      ++i;
    } else {
      i += static_cast<std::size_t>(n);
      mapped = unicodeto1252(code);
      // The mark joins the character before it. mapped stays -1, so no character or offset is
      // added, and the offset of the base letter stands for both. If no composed letter exists the
      // mark is dropped, though still reported as folded. Since last is above a blank, at least
      // one character has been given and out[count - 1] exists.
      if (mapped < 0 && combiningmark(code) && last > ' ') {
        report.addfolded(code, line);
        const int made = composeto1252(last, code);
        if (made >= 0) {
          // Updating last lets a second mark build on the composed letter.
          last = static_cast<unsigned char>(made);
          if (out != nullptr) out[count - 1] = last;
        }
      } else if (mapped < 0) {
        mapped = foldto1252(code);
        if (mapped >= 0) {
          report.addfolded(code, line);
        } else {
          report.add(code, false, line);
          mapped = ' ';
        }
      }
    }
    if (mapped >= 0) {
      last = static_cast<unsigned char>(mapped);
      if (out != nullptr) out[count] = last;
      if (offsets != nullptr) offsets->push_back(static_cast<std::uint32_t>(at));
      ++count;
    }
    const std::size_t next = skipascii(in, i, length);
    if (next > i) {
      ascii(i, next, count);
      count += next - i;
      last = in[next - 1];
      i = next;
    }
  }
  // The closing entry lets character k be taken as the bytes from offsets[k] up to offsets[k + 1],
  // the last one included.
  if (offsets != nullptr) offsets->push_back(static_cast<std::uint32_t>(length));
  return count;
}

}  // namespace

std::size_t decodeutf8(char* text, std::size_t length, TDecodeReport& report, std::int64_t line) {
  auto* p = reinterpret_cast<unsigned char*>(text);
  // The result is the new length; the bytes after it are leftovers that the caller has to cut off,
  // as encodeutf8 does with resize.
  return decode(p, length, p, report, line, nullptr);
}

std::size_t utf16toutf8(std::string_view in, bool bigendian, bool final, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  auto unit = [&](std::size_t i) -> std::uint32_t {
    return bigendian ? (p[i] << 8) | p[i + 1] : (p[i + 1] << 8) | p[i];
  };
  std::size_t i = 0;
  // Returns how many bytes were used. Unless final is set, an odd byte or a high surrogate without
  // its partner stays unread, and the caller must put it in front of the next piece.
  while (i + 2 <= in.size()) {
    const std::uint32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 4 > in.size() && !final) break;
      // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A missing partner is
      // read as 0, which fails the test below.
      const std::uint32_t v = i + 4 <= in.size() ? unit(i + 2) : 0;
      if (v >= 0xDC00 && v <= 0xDFFF) {
        appendutf8(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00), out);
        i += 4;
        continue;
      }
      // 0xFF is not valid anywhere in UTF-8, so decodeutf8 will report the lone surrogate and read
      // it as a space. Only this unit is passed over; the one after it is looked at afresh.
      out += '\xFF';
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      out += '\xFF';
    } else {
      appendutf8(u, out);
    }
    i += 2;
  }
  if (final && i < in.size()) {
    out += '\xFF';
    i = in.size();
  }
  return i;
}

void utf8offsets(std::string_view utf8, std::vector<std::uint32_t>& offsets) {
  offsets.clear();
  TDecodeReport ignored;
  // Running the same decoder without output keeps the offsets in step with the characters
  // decodeutf8 gives for the same bytes, folded letters and joined marks included.
  decode(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), nullptr, ignored, 0,
         &offsets);
}

void encodeutf8(std::string_view utf8, TEncoding e, std::string& out) {
  if (e == TEncoding::kUtf8 || e == TEncoding::kUtf8Bom) {
    // The bytes go out unchecked, invalid ones too. No branch writes a byte order mark; that is
    // left to the caller, even for kUtf8Bom.
    out.append(utf8);
    return;
  }
  if (e == TEncoding::kWindows1252) {
    // decodeutf8 works in place, so it needs a copy of its own. What does not fit Windows-1252 is
    // folded or turned into a space here without being reported.
    std::string inner(utf8);
    TDecodeReport ignored;
    inner.resize(decodeutf8(inner.data(), inner.size(), ignored, 0));
    out += inner;
    return;
  }
  const bool bigendian = e == TEncoding::kUtf16Be;
  auto unit = [&](std::uint32_t u) {
    const char high = static_cast<char>(u >> 8);
    const char low = static_cast<char>(u & 0xFF);
    out += bigendian ? high : low;
    out += bigendian ? low : high;
  };
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t code = p[i];
    const int n = p[i] < 0x80 ? 1 : utf8sequence(p + i, utf8.size() - i, code);
    // This has to come after the call, which may have left a partial value in code. One byte is
    // then skipped, so each invalid byte gives its own U+FFFD.
    if (n <= 0) code = 0xFFFD;
    i += n > 0 ? static_cast<std::size_t>(n) : 1;
    // The reverse of the pairing in utf16toutf8: the upper ten bits go to the first unit, the
    // lower ten to the second.
    if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
}

void encodetext(std::string_view text, TEncoding e, std::string& out) {
  switch (e) {
    case TEncoding::kWindows1252:
      // The text given is already in Windows-1252, so it is copied as it is.
      out.append(text);
      return;
    case TEncoding::kUtf8:
    case TEncoding::kUtf8Bom: {
      const TUtf8Table& table = utf8table();
      for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        out.append(table.bytes[b], table.length[b]);
      }
      return;
    }
    case TEncoding::kUtf16Le:
    case TEncoding::kUtf16Be:
      for (char c : text) {
        // One unit is enough for each character, as no Windows-1252 byte stands for a code above
        // 0xFFFF.
        const std::uint32_t code = unicodeof1252(static_cast<unsigned char>(c));
        const char high = static_cast<char>(code >> 8);
        const char low = static_cast<char>(code & 0xFF);
        if (e == TEncoding::kUtf16Le) {
          out += low;
          out += high;
        } else {
          out += high;
          out += low;
        }
      }
      return;
  }
}

std::string toutf8(std::string_view text) {
  std::string out;
  // Exact for ASCII; other characters take two or three bytes and may make the string grow.
  out.reserve(text.size());
  encodetext(text, TEncoding::kUtf8, out);
  return out;
}

namespace {

// Appends a character of a name in Windows-1252 to shown, as \xHH when a terminal would act on
// it: the C0 controls, DEL and the bytes Windows-1252 leaves undefined, which come out as C1
// controls.
void appendshown(std::string& shown, unsigned char c) {
  // The bytes from 0x80 to 0x9F pass only where kHigh1252 has a character for them: 0x80 is shown
  // as it is, 0x81 becomes \x81.
  if (c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F || kHigh1252[c - 0x80] != 0)) {
    shown += static_cast<char>(c);
    return;
  }
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(c));
  shown += escaped;
}

}  // namespace

std::string shownname(std::string_view path) {
  if (isstandardinputcopy(path)) return kStandardInputName;
  const auto* p = reinterpret_cast<const unsigned char*>(path.data());
  std::string shown;
  shown.reserve(path.size());
  for (std::size_t i = 0; i < path.size();) {
    if (p[i] < 0x80) {
      appendshown(shown, p[i++]);
      continue;
    }
    std::uint32_t code;
    const int n = utf8sequence(p + i, path.size() - i, code);
    if (n <= 0) {
      // Not UTF-8: the name's bytes as they are.
      shown.clear();
      // One invalid sequence settles it for the whole name: what was converted so far is thrown
      // away and each byte is taken as Windows-1252, so that a name is not shown half in one
      // reading and half in the other.
      for (std::size_t k = 0; k < path.size(); ++k) appendshown(shown, p[k]);
      return shown;
    }
    const int mapped = unicodeto1252(code);
    // Unlike decode, this does not fold letters to their base: a character outside Windows-1252
    // shows as a question mark. Mapped ones still pass through appendshown, since C2 81 is valid
    // UTF-8 for a control character.
    if (mapped < 0)
      shown += '?';
    else
      appendshown(shown, static_cast<unsigned char>(mapped));
    i += static_cast<std::size_t>(n);
  }
  return shown;
}

}  // namespace common
