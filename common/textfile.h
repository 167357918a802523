// Text file reading and writing for both programs: a buffered line reader and a CR LF writer.
// Every failure raises IoError, carrying the file name and the system's reason. Files may be
// Windows-1252, UTF-8 or UTF-16; the reader hands out lines in Windows-1252, the writer encodes
// them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/encoding.h"

namespace common {

// An input/output failure: the command that met it ends, and its boundary shows what(), which
// names the file as the programs show names (shownname).
class IoError : public std::runtime_error {
 public:
  IoError(const std::string& file, const std::string& reason);
  // Uses strerror(errnum) as the reason; ENOMEM throws std::bad_alloc instead.
  IoError(const std::string& file, int errnum);
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
};

// The reason given for an input that is a FIFO, a device or a socket.
inline constexpr const char* kNotRegular = "not a regular file";

// Opens an input for reading. Anything but a regular file is refused with IoError (a folder with
// EISDIR, others with kNotRegular), without waiting on a FIFO that has no writer.
int openinput(const std::string& path);
// Why openinput(path) would fail ("No such file or directory", "Is a directory", kNotRegular...);
// empty when the file can be read.
std::string inputproblem(const std::string& path);
// Creates or empties a working file of fixed name for reading and writing. A symbolic link, a
// file with other links or anything but a regular file under that name is refused with IoError,
// so that a name planted in the folder cannot make a run write to another file.
int openworkfile(const std::string& path);

// How a reader splits lines.
enum class LineRule {
  // A line ends at LF or CR LF; a CR not followed by LF stays part of the line (the files a run
  // writes for itself).
  kLfOrCrLf,
  // As kAnyLineEnd, and byte 26 where a line would begin ends the file (the counting program's
  // texts).
  kCountingProgram,
  // A line ends at LF, CR LF or a CR alone: the rule of the texts the profiler reads and of the
  // word lists and tables of both programs (base word files, stop lists, class files), which some
  // editors save with CR alone.
  kAnyLineEnd,
};

// Whether a reader recognises the file's encoding, or reads a file the programs wrote themselves
// in the inner form.
enum class Decoding { kDetect, kInner };

// What a reader waits on while the file it reads is still being written (a document's text as it
// is extracted): the file's end is not its end until the feed says so.
class TTextFeed {
 public:
  virtual ~TTextFeed() = default;
  // Waits until the file holds more than size bytes or is whole; true when it holds more, false
  // when it is whole at size bytes. Throws what made the writing fail.
  virtual bool waitbeyond(std::uint64_t size) = 0;
  // Tells the writer how far the reader has read, so that it need not run far ahead.
  virtual void reached(std::uint64_t size) = 0;
};

// Reads a file line by line through one large buffer. A line is handed out as a view that stays
// valid until the next call; no allocation happens per line (with next(), a line longer than the
// buffer makes the buffer grow; nextpart() hands it out in parts instead). With kDetect the
// encoding is recognised on opening (sniffencoding); a byte-order mark is not part of the first
// line, and a UTF-8 or UTF-16 file is handed out in Windows-1252, with what it lacks read as
// base letters or spaces (decodeutf8) and counted in report().
class LineReader {
 public:
  LineReader(const std::string& path, LineRule rule = LineRule::kLfOrCrLf,
             Decoding decoding = Decoding::kDetect);
  // Reads a file still being written: at its end the reader waits on feed for more (nullptr: a
  // file as it is).
  LineReader(const std::string& path, LineRule rule, std::shared_ptr<TTextFeed> feed);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Gives the next line without its line end; false at the end of the file.
  bool next(std::string_view& line);
  // As next(), but a line longer than the buffer (a megabyte, or the file's size when smaller)
  // comes in parts, so that a line of any length costs the memory of one buffer: whole says
  // whether part ends its line. A part that does not end its line ends before a character that
  // is not a blank (a byte above 32), after a blank where it can, and never inside a character of
  // a UTF-8 or UTF-16 file; so blanks at the end of such a part are never the line's last bytes,
  // unless the half of the buffer before the cut holds nothing but blanks.
  bool nextpart(std::string_view& part, bool& whole);
  // Goes back to the start of the file; the report starts anew.
  void rewind();
  const std::string& path() const { return path_; }
  TEncoding encoding() const { return encoding_; }
  // Keeps each line as it was before decoding too, for rawline().
  void keeprawlines() { keepraw_ = true; }
  // The last line handed out as UTF-8, before decoding (the file's own text, characters outside
  // Windows-1252 included); for a Windows-1252 file, or without keeprawlines(), the line itself.
  std::string_view rawline() const { return rawline_; }
  // Characters outside Windows-1252 and invalid bytes met in the lines handed out so far.
  const TDecodeReport& report() const { return report_; }
  // How far into the file the lines handed out so far reach, in bytes of the file (about, in a
  // UTF-16 file): its size once it is read to the end. A progress bar's measure, which the
  // buffer's read-ahead does not move.
  std::int64_t bytesread() const;

 private:
  bool take(std::string_view& line, bool* whole);  // next(), or nextpart() when whole is given
  // Where the part of a line that fills the buffer from start (avail bytes) is cut.
  std::size_t partlength(const char* start, std::size_t avail) const;
  bool fill();  // Reads more bytes after the unread part; false when nothing more could be read.
  bool readsome(char* into, std::size_t room, std::size_t& got);  // false at the end of the file
  void start();  // reads the head of the file, recognises the encoding, skips the mark
  // Hands out the line or part of len bytes at start, decoded.
  bool deliver(char* start, std::size_t len, std::string_view& line);

  std::string path_;
  LineRule rule_;
  std::shared_ptr<TTextFeed> feed_;
  int fd_ = -1;
  std::vector<char> buf_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // one past the last byte read
  bool eof_ = false;
  bool midline_ = false;  // the last part handed out did not end its line
  bool skiplf_ = false;   // the last line ended at a CR that ended the buffer: an LF may follow
  Decoding decoding_;
  TEncoding encoding_ = TEncoding::kWindows1252;
  TDecodeReport report_;
  std::int64_t lineno_ = 0;     // lines handed out (or begun, in parts)
  std::int64_t bytesread_ = 0;  // bytes read from the file
  std::string raw_;             // UTF-16 bytes not transcoded yet
  bool keepraw_ = false;
  std::string_view rawline_;
  std::string rawcopy_;
  std::string transcoded_;
};

// A text file read whole: its lines in Windows-1252, its encoding and what decoding met.
struct TTextLines {
  std::vector<std::string> lines;
  TEncoding encoding = TEncoding::kWindows1252;
  TDecodeReport report;
};
TTextLines readtext(const std::string& path);

// Reads a whole file into lines (line rule kLfOrCrLf).
std::vector<std::string> readlines(const std::string& path);

// Writes a text file through a buffer; endline() writes CR LF. The constructor creates the file
// (replacing it if it exists) or, with append, adds to its end. Text is given in Windows-1252
// and written in the writer's encoding; a new or empty file gets the encoding's byte-order mark.
class TextWriter {
 public:
  explicit TextWriter(const std::string& path, bool append = false,
                      TEncoding encoding = TEncoding::kWindows1252);
  // Writes to fd, opened for writing at path (such as by openworkfile), and closes it at the end,
  // also when the constructor fails. A negative fd throws IoError with errno.
  TextWriter(const std::string& path, int fd, TEncoding encoding = TEncoding::kWindows1252);
  ~TextWriter();  // closes quietly; call close() to see errors
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void write(std::string_view text);
  void write(char c);
  // Writes UTF-8 text (such as a line as a file had it) in the writer's encoding; see encodeutf8.
  void writeutf8(std::string_view utf8);
  // Changes the encoding of what follows; a mark is written when nothing has been yet.
  void setencoding(TEncoding encoding);
  TEncoding encoding() const { return encoding_; }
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
  // Closes the file without writing what is still buffered, for a file that is given up.
  void abandon();
  bool isopen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  void put(std::string_view bytes);  // bytes as they go into the file

  std::string path_;
  int fd_ = -1;
  std::string buf_;
  std::string encoded_;
  TEncoding encoding_ = TEncoding::kWindows1252;
  bool fresh_ = false;  // nothing is in the file yet
};

// The encoding in which to add text from a source of encoding source to target: target's own
// when it starts with a byte-order mark or holds text beyond ASCII, else (a new or empty file,
// or one of ASCII alone) the source's.
TEncoding appendencoding(const std::string& target, TEncoding source);

// Writes path anew in encoding through a staging file (see TStagedFile in common/staged_file.h):
// write(out) fills it beside path, and it is flushed to the disk and renamed over path in one
// step. When path is a
// symbolic link, the file it points to is written anew and the link stays; the new file keeps the
// old one's permission bits. On failure path is left as it was, the staging file is removed and
// IoError propagates.
void replacefile(const std::string& path, const std::function<void(TextWriter&)>& write,
                 TEncoding encoding = TEncoding::kWindows1252);
// As replacefile, but write adds to a copy of path's bytes (none when path does not exist), so
// that a program killed while adding leaves path as it was or complete, never cut short.
void appendtofile(const std::string& path, const std::function<void(TextWriter&)>& write,
                  TEncoding encoding = TEncoding::kWindows1252);

}  // namespace common
