// Base word files rewritten from their own bytes.
#include "kestrom/core/lists/list_rewrite.h"

#include <algorithm>
#include <utility>

namespace kestrom {

namespace {

// A line of blanks alone: an empty line to the reader, whatever its bytes.
bool blankline(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 32 || u == 127;
  });
}

// UTF-8 with and without a mark hold their lines alike.
common::TEncoding linesform(common::TEncoding e) {
  return e == common::TEncoding::kUtf8Bom ? common::TEncoding::kUtf8 : e;
}

}  // namespace

std::string updatedlist(const common::TRawText& text, const common::TCharClasses& classes,
                        TProgressLog& log, const TNewCount& newcount) {
  const std::string& bytes = text.bytes();
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  out.append(text.mark());
  common::TDecodeReport ignored;  // loading has said what the list holds
  std::vector<std::size_t> offsets;
  TBaseEntry entry;
  TCountSpan span;
  for (std::size_t i = 0; i < text.lines().size(); ++i) {
    const common::TRawLine& line = text.lines()[i];
    const std::string decoded = text.decoded(i, ignored);
    log.setplaceline(i + 1);
    if (blankline(decoded) || linekind(decoded) == TLineKind::kComment ||
        !parselistline(classes, log, decoded, entry, span)) {
      out.append(text.whole(i));
      continue;
    }
    std::string count = std::to_string(newcount(entry));
    std::size_t from;
    std::size_t to;
    if (span.begin < span.end) {
      // The bytes of the characters the parser read as the count.
      text.charoffsets(i, offsets);
      from = offsets[span.begin];
      to = offsets[span.end];
    } else {
      from = to = text.trailingblanks(i);
      count.insert(0, 1, ' ');
    }
    out.append(bytes, line.begin, from - line.begin);
    out += text.encode(count);
    out.append(bytes, to, line.next - to);
  }
  return out;
}

std::string updatedlist(std::string bytes, const common::TCharClasses& classes, TProgressLog& log,
                        const TNewCount& newcount) {
  return updatedlist(common::TRawText(std::move(bytes)), classes, log, newcount);
}

std::int64_t TListFamily::total() const {
  std::int64_t sum = 0;
  for (const std::int32_t count : counts) sum += count;
  return sum;
}

std::vector<TListFamily> listfamilies(const common::TCharClasses& classes, TProgressLog& log,
                                      const std::vector<std::string>& lines) {
  std::vector<TListFamily> families;
  std::size_t index = 0;
  TBaseEntry head;
  TBaseEntry member;
  while (nextheadword(classes, log, lines, index, head)) {
    TListFamily family;
    family.head = head;
    family.first = index - 1;
    family.counts.push_back(head.count);
    while (nextmember(classes, log, lines, index, member)) family.counts.push_back(member.count);
    family.last = index;
    families.push_back(std::move(family));
  }
  return families;
}

bool staysbehind(const common::TCharClasses& classes, std::string_view line) {
  if (linekind(line) == TLineKind::kComment) return true;
  // Blanks of class 0 make no word, so no entry of the family is left behind with them.
  return blankline(line) &&
         std::all_of(line.begin(), line.end(), [&classes](char c) { return classes[c] == 0; });
}

std::vector<std::size_t> familylines(const common::TCharClasses& classes, const TListFamily& family,
                                     const std::vector<std::string>& lines, bool headwordonly) {
  std::vector<std::size_t> taken{family.first};
  if (headwordonly) return taken;
  for (std::size_t i = family.first + 1; i < family.last; ++i)
    if (!staysbehind(classes, lines[i])) taken.push_back(i);
  return taken;
}

std::string withoutlines(const common::TRawText& text, const std::vector<std::size_t>& lines) {
  std::string out(text.mark());
  out.reserve(text.bytes().size());
  auto gone = lines.begin();
  for (std::size_t i = 0; i < text.lines().size(); ++i) {
    if (gone != lines.end() && *gone == i) {
      ++gone;
      continue;
    }
    out.append(text.whole(i));
  }
  return out;
}

common::TEncoding targetencoding(std::string_view targetbytes, common::TEncoding source,
                                 bool append) {
  if (!append || targetbytes.empty()) return source;
  const std::string_view head = targetbytes.substr(0, common::kSniffBytes);
  if (std::any_of(head.begin(), head.end(),
                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return common::sniffencoding(head);
  // ASCII alone is Windows-1252 and UTF-8 at once; UTF-16 after it would be neither.
  const bool utf16 = source == common::TEncoding::kUtf16Le || source == common::TEncoding::kUtf16Be;
  return utf16 ? common::TEncoding::kUtf8 : source;
}

std::string linein(const common::TRawText& source, std::size_t i, common::TEncoding encoding) {
  // An odd last byte of UTF-16 would put every unit after it out of step.
  const bool utf16 =
      encoding == common::TEncoding::kUtf16Le || encoding == common::TEncoding::kUtf16Be;
  const bool whole = !utf16 || source.text(i).size() % 2 == 0;
  if (linesform(source.encoding()) == linesform(encoding) && encoding != common::TEncoding::kUtf8 &&
      whole)
    return std::string(source.text(i));
  std::string out;
  if (encoding == common::TEncoding::kUtf8) {
    // A UTF-8 file without a mark is known by its bytes being UTF-8, so a byte that is not goes
    // as U+FFFD, which reads as that byte did (as a space); valid text passes as it is.
    std::string units;
    common::encodeutf8(source.utf8(i), common::TEncoding::kUtf16Le, units);
    common::utf16toutf8(units, false, true, out);
    return out;
  }
  common::encodeutf8(source.utf8(i), encoding, out);
  return out;
}

std::string withlinesadded(std::string targetbytes, common::TEncoding encoding,
                           const std::vector<std::string>& lines) {
  std::string lineend;
  common::encodetext("\r\n", encoding, lineend);
  if (targetbytes.empty()) {
    targetbytes = common::byteordermark(encoding);
  } else if (!lines.empty()) {
    const common::TRawText target(targetbytes);
    const bool utf16 = target.encoding() == common::TEncoding::kUtf16Le ||
                       target.encoding() == common::TEncoding::kUtf16Be;
    if (utf16 && targetbytes.size() % 2 != 0) {
      // An odd last byte, read as a space, would put what follows out of step: U+FFFD reads so.
      targetbytes.pop_back();
      common::encodeutf8("\xEF\xBF\xBD", target.encoding(), targetbytes);
    }
    if (!target.lines().empty() && target.lines().back().end == target.lines().back().next)
      targetbytes += lineend;
  }
  for (const std::string& line : lines) {
    targetbytes += line;
    targetbytes += lineend;
  }
  return targetbytes;
}

}  // namespace kestrom
