// A file's bytes split into lines that keep their ends.
#include "common/raw_text.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "common/textfile.h"

namespace common {

// The encoding must be known before split runs, because the step between units and the length of
// the mark both depend on it.
TRawText::TRawText(std::string bytes) : bytes_(std::move(bytes)) {
  encoding_ = sniffencoding(bytes_);
  split();
}

TRawText::TRawText(std::string bytes, TEncoding encoding)
    : bytes_(std::move(bytes)), encoding_(encoding) {
  split();
}

// For the UTF-8 bytes "a\r\nb" this records {0, 1, 3} and then {3, 4, 4}. Each line begins where
// the one before it ended, so no byte falls between two lines.
void TRawText::split() {
  const std::size_t step = utf16() ? 2 : 1;
  const std::size_t size = bytes_.size();
  std::size_t begin = mark().size();
  // In UTF-16 an odd last byte is no unit: it is text of the last line.
  const std::size_t units = utf16() ? size - (size - begin) % 2 : size;
  std::size_t at = begin;
  while (at < units) {
    const unsigned unit = unitat(at);
    if (unit != '\n' && unit != '\r') {
      at += step;
      continue;
    }
    std::size_t next = at + step;
    // A CR directly before an LF makes one line end with it. The bound comes first, since a CR may
    // be the last unit and unitat does not check its position.
    if (unit == '\r' && next < units && unitat(next) == '\n') next += step;
    lines_.push_back({begin, at, next});
    begin = at = next;
  }
  // Text after the last line end is a line whose end and next are equal. Bytes that finish with a
  // line end add no empty line here, and an empty file has no lines.
  if (begin < size) lines_.push_back({begin, size, size});
}

bool TRawText::utf16() const {
  return encoding_ == TEncoding::kUtf16Le || encoding_ == TEncoding::kUtf16Be;
}

// In UTF-16 the caller must make sure that at + 1 is inside the bytes too. The bytes are taken as
// unsigned, so that one of 0x80 or more does not turn negative before it is shifted and joined.
unsigned TRawText::unitat(std::size_t at) const {
  const auto byte = [this](std::size_t i) { return static_cast<unsigned char>(bytes_[i]); };
  if (!utf16()) return byte(at);
  return encoding_ == TEncoding::kUtf16Be ? (byte(at) << 8) | byte(at + 1)
                                          : (byte(at + 1) << 8) | byte(at);
}

std::string_view TRawText::mark() const {
  const std::string_view mark = byteordermark(encoding_);
  return std::string_view(bytes_).substr(
      0, std::string_view(bytes_).starts_with(mark) ? mark.size() : 0);
}

std::string_view TRawText::text(std::size_t i) const {
  return std::string_view(bytes_).substr(lines_[i].begin, lines_[i].end - lines_[i].begin);
}

std::string_view TRawText::whole(std::size_t i) const {
  return std::string_view(bytes_).substr(lines_[i].begin, lines_[i].next - lines_[i].begin);
}

std::string TRawText::decoded(std::size_t i, TDecodeReport& report) const {
  if (encoding_ == TEncoding::kWindows1252) return std::string(text(i));
  std::string line = utf8(i);
  // Decoding works in place and returns the new length, to which the line is then cut.
  line.resize(decodeutf8(line.data(), line.size(), report, static_cast<std::int64_t>(i) + 1));
  return line;
}

std::vector<std::string> TRawText::decodedlines(TDecodeReport& report) const {
  std::vector<std::string> all;
  all.reserve(lines_.size());
  for (std::size_t i = 0; i < lines_.size(); ++i) all.push_back(decoded(i, report));
  return all;
}

std::string TRawText::utf8(std::size_t i) const {
  switch (encoding_) {
    case TEncoding::kWindows1252:
      return toutf8(text(i));
    case TEncoding::kUtf8:
    case TEncoding::kUtf8Bom:
      return std::string(text(i));
    case TEncoding::kUtf16Le:
    case TEncoding::kUtf16Be:
      break;
  }
  std::string out;
  utf16toutf8(text(i), encoding_ == TEncoding::kUtf16Be, true, out);
  return out;
}

void TRawText::charoffsets(std::size_t i, std::vector<std::size_t>& offsets) const {
  const TRawLine& line = lines_[i];
  offsets.clear();
  if (encoding_ == TEncoding::kWindows1252) {
    // The bound includes line.end, which gives the extra last entry; an empty line has that entry
    // alone.
    for (std::size_t at = line.begin; at <= line.end; ++at) offsets.push_back(at);
    return;
  }
  // The line in UTF-8 and, for UTF-16, where each of its bytes came from.
  std::string utf8text;
  // Entry k is the place in bytes_ of the unit that UTF-8 byte k was made from. A surrogate pair
  // at offset 10 becomes four UTF-8 bytes, so it adds 10 four times.
  std::vector<std::size_t> from;
  if (utf16()) {
    const std::string_view units = text(i);
    const bool bigendian = encoding_ == TEncoding::kUtf16Be;
    for (std::size_t at = 0; at < units.size();) {
      // One unit, or a pair of surrogates that make one character.
      std::size_t length = std::min<std::size_t>(2, units.size() - at);
      const std::size_t had = utf8text.size();
      if (length == 2 && at + 4 <= units.size()) {
        const unsigned high = unitat(line.begin + at);
        const unsigned low = unitat(line.begin + at + 2);
        if (high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) length = 4;
      }
      utf16toutf8(units.substr(at, length), bigendian, true, utf8text);
      from.insert(from.end(), utf8text.size() - had, line.begin + at);
      at += length;
    }
    // Gives the offset one past the last UTF-8 byte a place to map to.
    from.push_back(line.end);
  } else {
    utf8text = text(i);
  }
  std::vector<std::uint32_t> characters;
  utf8offsets(utf8text, characters);
  for (const std::uint32_t at : characters) offsets.push_back(utf16() ? from[at] : line.begin + at);
}

std::string TRawText::encode(std::string_view text) const {
  std::string out;
  encodetext(text, encoding_, out);
  return out;
}

std::size_t TRawText::trailingblanks(std::size_t i) const {
  const TRawLine& line = lines_[i];
  // A UTF-16 line of 7 bytes is scanned back from offset 6, in whole units counted from its
  // beginning.
  const std::size_t step = utf16() ? 2 : 1;
  // An odd last byte of UTF-16 is no character, and read as a space.
  std::size_t at = line.begin + (line.end - line.begin) / step * step;
  while (at > line.begin && unitat(at - step) <= 32) at -= step;
  // For "ab \t" beginning at 0 this is 2; a line of blanks alone gives its own beginning.
  return at;
}

std::string readbytes(const std::string& path) {
  // Closes the descriptor on every way out, the throw below included.
  struct TInput {
    int fd;
    ~TInput() { ::close(fd); }
  } input{openinput(path)};
  std::string bytes;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t got = ::read(input.fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw IoError(path, errno);
    // Only a read of 0 bytes ends the loop; a short read is added and reading goes on, so the
    // file's size is never needed beforehand.
    if (got == 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace common
