// Buffered line reader and CR LF writer over POSIX file descriptors.
#include "common/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "common/filenames.h"
#include "common/staged_file.h"
#include "common/stop_signals.h"

namespace common {

namespace {
constexpr std::size_t kReadChunk = 1 << 20;
constexpr std::size_t kMinBuffer = 1 << 12;
constexpr std::size_t kWriteChunk = 1 << 16;
}  // namespace

IoError::IoError(const std::string& file, const std::string& reason)
    : std::runtime_error(shownname(file) + ": " + reason), file_(file), reason_(reason) {}

// A call that failed for want of memory (an mmap under an address-space limit, a folder read)
// ends as running out of memory does anywhere else.
IoError::IoError(const std::string& file, int errnum)
    : IoError(file, errnum == ENOMEM ? throw std::bad_alloc() : std::strerror(errnum)) {}

int openinput(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would wait for one for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw IoError(path, errno);
  struct stat st;
  std::string problem;
  if (::fstat(fd, &st) != 0)
    problem = std::strerror(errno);
  else if (S_ISDIR(st.st_mode))
    problem = std::strerror(EISDIR);
  else if (!S_ISREG(st.st_mode))
    problem = kNotRegular;
  else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    problem = std::strerror(errno);
  if (problem.empty()) return fd;
  ::close(fd);
  throw IoError(path, problem);
}

std::string inputproblem(const std::string& path) {
  try {
    ::close(openinput(path));
    return {};
  } catch (const IoError& e) {
    return e.reason();
  }
}

int openworkfile(const std::string& path) {
  // Named for removal before it is made, so that no stop signal can leave it behind.
  removeonstop(path);
  // O_NOFOLLOW refuses a symbolic link; the file is emptied only once it is known to be a
  // regular file with no other name, so no other file can be changed through this one.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    keeponstop(path);
    if (error == ELOOP) throw IoError(path, "is a symbolic link, not written through");
    throw IoError(path, error);
  }
  struct stat st;
  std::string problem;
  if (::fstat(fd, &st) != 0)
    problem = std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    problem = kNotRegular;
  else if (st.st_nlink > 1)
    problem = "has other links, not written through";
  else if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    problem = std::strerror(errno);
  if (problem.empty()) return fd;
  ::close(fd);
  keeponstop(path);
  throw IoError(path, problem);
}

LineReader::LineReader(const std::string& path, LineRule rule, Decoding decoding)
    : path_(path), rule_(rule), decoding_(decoding) {
  fd_ = openinput(path);
  // A small file gets a buffer of its size, which grows should the file grow: many small files
  // (a batch, a fuzzer's inputs) then cost no megabyte each.
  struct stat st;
  const auto size = ::fstat(fd_, &st) == 0 ? static_cast<std::size_t>(st.st_size) : kReadChunk;
  buf_.resize(std::clamp<std::size_t>(size + 1, kMinBuffer, kReadChunk));
  start();
}

LineReader::LineReader(const std::string& path, LineRule rule, std::shared_ptr<TTextFeed> feed)
    : path_(path), rule_(rule), feed_(std::move(feed)), decoding_(Decoding::kDetect) {
  fd_ = openinput(path);
  // A file still being written is as large as it will grow.
  struct stat st;
  const auto size = feed_ != nullptr         ? kReadChunk
                    : ::fstat(fd_, &st) == 0 ? static_cast<std::size_t>(st.st_size)
                                             : kReadChunk;
  buf_.resize(std::clamp<std::size_t>(size + 1, kMinBuffer, kReadChunk));
  try {
    start();
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

void LineReader::start() {
  if (decoding_ == Decoding::kInner) return;
  while (end_ < kSniffBytes && fill()) {
  }
  encoding_ = sniffencoding(std::string_view(buf_.data(), end_));
  begin_ = byteordermark(encoding_).size();
  if (encoding_ == TEncoding::kUtf16Le || encoding_ == TEncoding::kUtf16Be) {
    raw_.assign(buf_.data() + begin_, end_ - begin_);
    begin_ = end_ = 0;
  }
}

void LineReader::rewind() {
  if (::lseek(fd_, 0, SEEK_SET) < 0) throw IoError(path_, errno);
  begin_ = end_ = 0;
  eof_ = false;
  midline_ = skiplf_ = false;
  raw_.clear();
  report_ = TDecodeReport();
  lineno_ = 0;
  bytesread_ = 0;
  encoding_ = TEncoding::kWindows1252;
  start();
}

std::int64_t LineReader::bytesread() const {
  // What is read but not handed out yet: the buffer's rest and UTF-16 not transcoded yet.
  const auto waiting = static_cast<std::int64_t>(end_ - begin_ + raw_.size());
  return std::max<std::int64_t>(0, bytesread_ - waiting);
}

bool LineReader::readsome(char* into, std::size_t room, std::size_t& got) {
  for (;;) {
    ssize_t n = ::read(fd_, into, room);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoError(path_, errno);
    }
    // Past what is written so far of a file still being written, once there is more.
    if (n == 0 && feed_ != nullptr && feed_->waitbeyond(static_cast<std::uint64_t>(bytesread_)))
      continue;
    got = static_cast<std::size_t>(n);
    bytesread_ += n;
    if (feed_ != nullptr) feed_->reached(static_cast<std::uint64_t>(bytesread_));
    return n > 0;
  }
}

bool LineReader::fill() {
  if (eof_ && raw_.empty()) return false;
  if (begin_ > 0) {
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);
  if (encoding_ != TEncoding::kUtf16Le && encoding_ != TEncoding::kUtf16Be) {
    std::size_t got;
    if (!readsome(buf_.data() + end_, buf_.size() - end_, got)) {
      eof_ = true;
      return false;
    }
    end_ += got;
    return true;
  }
  // UTF-16 is transcoded to UTF-8 here and decoded line by line like a UTF-8 file.
  for (;;) {
    if (!eof_) {
      const std::size_t had = raw_.size();
      raw_.resize(had + kReadChunk);
      std::size_t got;
      eof_ = !readsome(raw_.data() + had, kReadChunk, got);
      raw_.resize(had + got);
    }
    transcoded_.clear();
    raw_.erase(0, utf16toutf8(raw_, encoding_ == TEncoding::kUtf16Be, eof_, transcoded_));
    if (!transcoded_.empty()) {
      if (end_ + transcoded_.size() > buf_.size()) buf_.resize(end_ + transcoded_.size());
      std::memcpy(buf_.data() + end_, transcoded_.data(), transcoded_.size());
      end_ += transcoded_.size();
      return true;
    }
    if (eof_) return false;
  }
}

namespace {

// The first line end in [p, p + n): an LF, or with lone CRs ending lines a CR or an LF; nullptr
// when there is none. The search goes by blocks, so that a text of CRs alone costs each line no
// more than its own length.
const char* findlineend(const char* p, std::size_t n, bool cr) {
  if (!cr) return static_cast<const char*>(std::memchr(p, '\n', n));
  constexpr std::size_t kBlock = 256;
  for (std::size_t done = 0; done < n; done += kBlock) {
    const std::size_t block = std::min(kBlock, n - done);
    const auto* lf = static_cast<const char*>(std::memchr(p + done, '\n', block));
    const std::size_t before = lf != nullptr ? static_cast<std::size_t>(lf - (p + done)) : block;
    if (const void* at = std::memchr(p + done, '\r', before)) return static_cast<const char*>(at);
    if (lf != nullptr) return lf;
  }
  return nullptr;
}

bool blank(unsigned char c) { return c <= 32; }

}  // namespace

bool LineReader::next(std::string_view& line) { return take(line, nullptr); }

bool LineReader::nextpart(std::string_view& part, bool& whole) { return take(part, &whole); }

std::size_t LineReader::partlength(const char* start, std::size_t avail) const {
  const auto* p = reinterpret_cast<const unsigned char*>(start);
  const std::size_t half = avail / 2;
  // After a blank and before a non-blank, so that a word is seldom cut in two.
  for (std::size_t i = avail - 1; i > half; --i)
    if (!blank(p[i]) && blank(p[i - 1])) return i;
  // Decoded text must not be cut inside a character: a UTF-8 sequence that may not be complete
  // goes to the next part whole.
  const bool utf8 = encoding_ != TEncoding::kWindows1252;
  std::size_t last = avail - 1;  // the last byte that is not a blank
  while (last > half && blank(p[last])) --last;
  if (blank(p[last])) return avail;  // blanks alone: the part is the whole buffer
  std::size_t lead = last;
  if (utf8)
    while (lead > half && (p[lead] & 0xC0) == 0x80) --lead;
  if (last + 1 < avail) return lead;  // blanks follow: they go to the next part
  if (!utf8 || p[lead] < 0xC0) return avail;
  const std::size_t length = p[lead] >= 0xF0 ? 4 : p[lead] >= 0xE0 ? 3 : 2;
  return avail - lead >= length ? avail : lead;
}

bool LineReader::take(std::string_view& line, bool* whole) {
  const bool crends = rule_ != LineRule::kLfOrCrLf;
  std::size_t scanned = 0;  // bytes of the unread part already known to hold no line end
  for (;;) {
    char* start = buf_.data() + begin_;
    std::size_t avail = end_ - begin_;
    if (skiplf_) {
      if (avail == 0 && fill()) continue;
      skiplf_ = false;
      if (avail > 0 && start[0] == '\n') {
        ++begin_;
        continue;
      }
    }
    if (rule_ == LineRule::kCountingProgram && !midline_ && avail > 0 && start[0] == 26) {
      begin_ = end_;
      eof_ = true;
      return false;
    }
    const char* end = findlineend(start + scanned, avail - scanned, crends);
    std::size_t len;
    std::size_t consumed;
    if (end != nullptr) {
      len = static_cast<std::size_t>(end - start);
      consumed = len + 1;
      if (*end == '\r') {
        // A CR that ends the buffer says whether an LF follows only once more is read.
        if (consumed < avail)
          consumed += start[consumed] == '\n' ? 1 : 0;
        else
          skiplf_ = true;
      } else if (!crends && len > 0 && start[len - 1] == '\r') {
        --len;
      }
    } else {
      scanned = avail;
      // A line that fills the buffer comes in parts when parts are asked for.
      if (whole != nullptr && begin_ == 0 && end_ >= buf_.size() && avail > 0) {
        len = consumed = partlength(start, avail);
        begin_ += consumed;
        *whole = false;
        if (!midline_) ++lineno_;
        midline_ = true;
        return deliver(start, len, line);
      }
      if (fill()) continue;
      avail = end_ - begin_;
      if (avail == 0) {
        if (!midline_) return false;
        // The line's last part was handed out whole with no line end after it.
        midline_ = false;
        *whole = true;
        line = std::string_view();
        return true;
      }
      start = buf_.data() + begin_;
      len = consumed = avail;
    }
    begin_ += consumed;
    if (whole != nullptr) *whole = true;
    if (!midline_) ++lineno_;
    midline_ = false;
    return deliver(start, len, line);
  }
}

bool LineReader::deliver(char* start, std::size_t len, std::string_view& line) {
  if (encoding_ != TEncoding::kWindows1252) {
    if (keepraw_) {
      rawcopy_.assign(start, len);
      rawline_ = rawcopy_;
    }
    len = decodeutf8(start, len, report_, lineno_);
  }
  line = std::string_view(start, len);
  if (!keepraw_ || encoding_ == TEncoding::kWindows1252) rawline_ = line;
  return true;
}

TTextLines readtext(const std::string& path) {
  LineReader reader(path, LineRule::kAnyLineEnd);
  TTextLines text;
  std::string_view line;
  while (reader.next(line)) text.lines.emplace_back(line);
  text.encoding = reader.encoding();
  text.report = reader.report();
  return text;
}

std::vector<std::string> readlines(const std::string& path) { return readtext(path).lines; }

TextWriter::TextWriter(const std::string& path, bool append, TEncoding encoding)
    : TextWriter(path,
                 ::open(path.c_str(),
                        O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666),
                 encoding) {}

TextWriter::TextWriter(const std::string& path, int fd, TEncoding encoding) : fd_(fd) {
  if (fd_ < 0) throw IoError(path, errno);
  try {
    path_ = path;
    buf_.reserve(kWriteChunk);
    struct stat st;
    fresh_ = ::fstat(fd_, &st) == 0 && st.st_size == 0;
    setencoding(encoding);
  } catch (...) {
    // Without memory for the buffer the file is not kept open.
    ::close(fd_);
    throw;
  }
}

void TextWriter::setencoding(TEncoding encoding) {
  encoding_ = encoding;
  if (fresh_ && !byteordermark(encoding).empty()) {
    buf_.append(byteordermark(encoding));
    fresh_ = false;
  }
}

TextWriter::~TextWriter() {
  if (fd_ >= 0) {
    try {
      flush();
    } catch (const IoError&) {
    }
    ::close(fd_);
  }
}

void TextWriter::write(std::string_view text) {
  if (encoding_ == TEncoding::kWindows1252) {
    put(text);
    return;
  }
  encoded_.clear();
  encodetext(text, encoding_, encoded_);
  put(encoded_);
}

void TextWriter::writeutf8(std::string_view utf8) {
  if (encoding_ == TEncoding::kUtf8 || encoding_ == TEncoding::kUtf8Bom) {
    put(utf8);
    return;
  }
  encoded_.clear();
  encodeutf8(utf8, encoding_, encoded_);
  put(encoded_);
}

void TextWriter::write(char c) {
  if (encoding_ != TEncoding::kWindows1252) {
    write(std::string_view(&c, 1));
    return;
  }
  fresh_ = false;
  if (buf_.size() >= kWriteChunk) flush();
  buf_.push_back(c);
}

void TextWriter::put(std::string_view bytes) {
  fresh_ = false;
  if (buf_.size() + bytes.size() > kWriteChunk) {
    flush();
    if (bytes.size() > kWriteChunk) {
      buf_.assign(bytes);
      flush();
      return;
    }
  }
  buf_.append(bytes);
}

void TextWriter::flush() {
  if (fd_ < 0) throw IoError(path_, EBADF);
  std::size_t done = 0;
  while (done < buf_.size()) {
    ssize_t put = ::write(fd_, buf_.data() + done, buf_.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      buf_.clear();
      throw IoError(path_, errno);
    }
    done += static_cast<std::size_t>(put);
  }
  buf_.clear();
}

void TextWriter::sync() {
  flush();
  if (::fsync(fd_) != 0) throw IoError(path_, errno);
}

void TextWriter::close() {
  if (fd_ < 0) return;
  try {
    flush();
  } catch (...) {
    ::close(fd_);
    fd_ = -1;
    throw;
  }
  int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0) throw IoError(path_, errno);
}

void TextWriter::abandon() {
  buf_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

TEncoding appendencoding(const std::string& target, TEncoding source) {
  const std::string head = readhead(target);
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  if (std::none_of(p, p + head.size(), [](unsigned char c) { return c >= 0x80; })) return source;
  return sniffencoding(head);
}

namespace {

void rewritefile(const std::string& path, const std::function<void(TextWriter&)>& write,
                 TEncoding encoding, bool keep) {
  TStagedFile file(path, {.encoding = encoding, .keepbytes = keep});
  write(file.out());
  file.commit();
}

}  // namespace

void replacefile(const std::string& path, const std::function<void(TextWriter&)>& write,
                 TEncoding encoding) {
  rewritefile(path, write, encoding, false);
}

void appendtofile(const std::string& path, const std::function<void(TextWriter&)>& write,
                  TEncoding encoding) {
  rewritefile(path, write, encoding, true);
}

}  // namespace common
