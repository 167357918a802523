// A text file held as its own bytes and split into lines that keep their exact ends, for the
// commands that rewrite part of a file and must leave every other byte of it as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/encoding.h"

namespace common {

// Where one line lies in the bytes of its file.
struct TRawLine {
  std::size_t begin = 0;  // its first byte
  std::size_t end = 0;    // one past its text: its line end (LF, CR LF, CR or none) follows
  std::size_t next = 0;   // one past its line end, where the next line begins
};

// The bytes of a file, split as LineReader reads them with LineRule::kAnyLineEnd and
// Decoding::kDetect: the encoding recognised by sniffencoding, the byte-order mark apart, a line
// ended by LF, CR LF or a CR alone (in UTF-16 by those units, 2 bytes each), a last line with
// or without an end. The lines together with the mark are every byte of the file.
class TRawText {
 public:
  explicit TRawText(std::string bytes);
  // The same for bytes known to be in encoding, which may start with its byte-order mark.
  TRawText(std::string bytes, TEncoding encoding);

  const std::string& bytes() const { return bytes_; }
  TEncoding encoding() const { return encoding_; }
  // The byte-order mark the file starts with, or empty.
  std::string_view mark() const;
  const std::vector<TRawLine>& lines() const { return lines_; }
  // Line i's text without its end, and with it.
  std::string_view text(std::size_t i) const;
  std::string_view whole(std::size_t i) const;
  // Line i as LineReader hands it out, in Windows-1252; what Windows-1252 lacks is added to
  // report under line i + 1.
  std::string decoded(std::size_t i, TDecodeReport& report) const;
  // Every line decoded, as readtext gives them.
  std::vector<std::string> decodedlines(TDecodeReport& report) const;
  // Where each character of decoded(i) begins in bytes(), with one entry more for the end of
  // the line's text. A character is what decoding makes one of: a combining mark joined to the
  // letter before it is part of that letter.
  void charoffsets(std::size_t i, std::vector<std::size_t>& offsets) const;
  // Line i's text in UTF-8: as it is in a UTF-8 file, transcoded from UTF-16 or Windows-1252.
  std::string utf8(std::size_t i) const;
  // Windows-1252 text in the file's encoding, without a byte-order mark.
  std::string encode(std::string_view text) const;
  // Where the blanks (space, TAB, any character up to 32; an odd last byte of UTF-16) that end
  // line i's text begin in bytes(); the end of its text when it ends in none.
  std::size_t trailingblanks(std::size_t i) const;

 private:
  void split();
  bool utf16() const;
  // The code unit at byte at (a byte, or 2 bytes of UTF-16).
  unsigned unitat(std::size_t at) const;

  std::string bytes_;
  TEncoding encoding_ = TEncoding::kWindows1252;
  std::vector<TRawLine> lines_;
};

// Every byte of the file at path. Anything but a regular file is refused as openinput refuses
// it; a failure raises IoError.
std::string readbytes(const std::string& path);

}  // namespace common
