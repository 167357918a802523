// Text file reading and writing for both programs: a buffered line reader and a CR LF writer.
// Every failure raises IoError, carrying the file name and the system's reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// An input/output failure: the command that met it ends, and its boundary shows what().
class IoError : public std::runtime_error {
 public:
  IoError(const std::string& file, const std::string& reason);
  // Uses strerror(errnum) as the reason.
  IoError(const std::string& file, int errnum);
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
};

// How a reader splits lines.
enum class LineRule {
  // A line ends at LF or CR LF; a CR not followed by LF stays part of the line.
  kLfOrCrLf,
  // As above, but a CR not followed by LF is dropped, and byte 26 where a line would begin ends
  // the file (the counting program's rule).
  kCountingProgram,
};

// Reads a file line by line through one large buffer. A line is handed out as a view that stays
// valid until the next call; no allocation happens per line (a line longer than the buffer makes
// the buffer grow once).
class LineReader {
 public:
  LineReader(const std::string& path, LineRule rule = LineRule::kLfOrCrLf);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Gives the next line without its line end; false at the end of the file.
  bool next(std::string_view& line);
  // Goes back to the start of the file.
  void rewind();
  const std::string& path() const { return path_; }

 private:
  bool fill();  // Reads more bytes after the unread part; false when nothing more could be read.

  std::string path_;
  LineRule rule_;
  int fd_ = -1;
  std::vector<char> buf_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // one past the last byte read
  bool eof_ = false;
  std::string scratch_;  // holds a line with lone CRs removed (counting rule only)
};

// Reads a whole file into lines (line rule kLfOrCrLf).
std::vector<std::string> readlines(const std::string& path);

// Writes a text file through a buffer; endline() writes CR LF. The constructor creates the file
// (replacing it if it exists) or, with append, adds to its end.
class TextWriter {
 public:
  explicit TextWriter(const std::string& path, bool append = false);
  ~TextWriter();  // closes quietly; call close() to see errors
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void write(std::string_view text);
  void write(char c);
  void endline() { write(std::string_view("\r\n", 2)); }
  void writeline(std::string_view text) {
    write(text);
    endline();
  }
  // Hands the buffered bytes to the system.
  void flush();
  // Flushes the data to the disk itself (fsync).
  void sync();
  void close();
  bool isopen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::string buf_;
};

// Writes path anew: write(out) fills a ".tmp" file beside it (path with its extension replaced),
// which is flushed to the disk and renamed over path in one step. On failure path is left as it
// was, the ".tmp" file is removed and IoError propagates.
void replacefile(const std::string& path, const std::function<void(TextWriter&)>& write);

}  // namespace common
