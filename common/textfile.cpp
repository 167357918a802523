// Buffered line reader and CR LF writer over POSIX file descriptors.
#include "common/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/filenames.h"

namespace common {

namespace {
constexpr std::size_t kReadChunk = 1 << 20;
constexpr std::size_t kMinBuffer = 1 << 12;
constexpr std::size_t kWriteChunk = 1 << 16;
}  // namespace

IoError::IoError(const std::string& file, const std::string& reason)
    : std::runtime_error(shownname(file) + ": " + reason), file_(file), reason_(reason) {}

IoError::IoError(const std::string& file, int errnum) : IoError(file, std::strerror(errnum)) {}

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
  // O_NOFOLLOW refuses a symbolic link; the file is emptied only once it is known to be a
  // regular file with no other name, so no other file can be changed through this one.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == ELOOP) throw IoError(path, "is a symbolic link, not written through");
    throw IoError(path, errno);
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
  raw_.clear();
  report_ = TDecodeReport();
  lineno_ = 0;
  encoding_ = TEncoding::kWindows1252;
  start();
}

bool LineReader::readsome(char* into, std::size_t room, std::size_t& got) {
  for (;;) {
    ssize_t n = ::read(fd_, into, room);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoError(path_, errno);
    }
    got = static_cast<std::size_t>(n);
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

bool LineReader::next(std::string_view& line) {
  std::size_t scanned = 0;  // bytes of the unread part already known to hold no LF
  for (;;) {
    char* start = buf_.data() + begin_;
    std::size_t avail = end_ - begin_;
    if (rule_ == LineRule::kCountingProgram && avail > 0 && start[0] == 26) {
      begin_ = end_;
      eof_ = true;
      return false;
    }
    const void* lf = std::memchr(start + scanned, '\n', avail - scanned);
    std::size_t len;
    std::size_t consumed;
    if (rule_ == LineRule::kAnyLineEnd) {
      // A CR before the first LF ends the line; one that ends the buffer waits for the next
      // byte, which says whether it is CR LF.
      const char* end = lf != nullptr ? static_cast<const char*>(lf) : start + avail;
      const void* cr =
          std::memchr(start + scanned, '\r', static_cast<std::size_t>(end - (start + scanned)));
      if (cr != nullptr) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
        if (at + 1 == avail && !eof_) {
          scanned = at;
          if (fill()) continue;
          avail = end_ - begin_;
          start = buf_.data() + begin_;
        }
        len = at;
        consumed = at + 1 < avail && start[at + 1] == '\n' ? at + 2 : at + 1;
        lf = nullptr;
        begin_ += consumed;
        ++lineno_;
        return deliver(start, len, line);
      }
    }
    if (lf != nullptr) {
      len = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
      consumed = len + 1;
      if (len > 0 && start[len - 1] == '\r') --len;
    } else {
      scanned = avail;
      if (fill()) continue;
      avail = end_ - begin_;
      if (avail == 0) return false;
      start = buf_.data() + begin_;
      len = consumed = avail;
    }
    begin_ += consumed;
    ++lineno_;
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
  if (rule_ == LineRule::kCountingProgram && line.find('\r') != std::string_view::npos) {
    scratch_.clear();
    for (char c : line)
      if (c != '\r') scratch_.push_back(c);
    line = scratch_;
  }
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

TextWriter::TextWriter(const std::string& path, int fd, TEncoding encoding) : path_(path), fd_(fd) {
  if (fd_ < 0) throw IoError(path, errno);
  buf_.reserve(kWriteChunk);
  struct stat st;
  fresh_ = ::fstat(fd_, &st) == 0 && st.st_size == 0;
  setencoding(encoding);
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

void TextWriter::setmode(unsigned mode) {
  if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0) throw IoError(path_, errno);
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

TEncoding appendencoding(const std::string& target, TEncoding source) {
  const std::string head = readhead(target);
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  if (std::none_of(p, p + head.size(), [](unsigned char c) { return c >= 0x80; })) return source;
  return sniffencoding(head);
}

void commitfile(TextWriter& out, const std::string& path) {
  const std::string tmp = out.path();
  try {
    out.sync();
    out.close();
    if (std::rename(tmp.c_str(), path.c_str()) != 0) throw IoError(path, errno);
  } catch (...) {
    removeifexists(tmp);
    throw;
  }
  syncfolder(path);
}

namespace {

// replacefile, or with keep the new file starting as a byte copy of the old one.
void rewritefile(const std::string& path, const std::function<void(TextWriter&)>& write,
                 TEncoding encoding, bool keep) {
  // Through a symbolic link the file itself is replaced, beside it, and the link is kept.
  const std::string target = linktarget(path);
  const std::string tmp = changeextension(target, ".tmp");
  try {
    struct stat st;
    const bool old = ::stat(target.c_str(), &st) == 0;
    if (keep && old) {
      std::filesystem::copy_file(target, tmp, std::filesystem::copy_options::overwrite_existing);
    }
    TextWriter out(tmp, keep, encoding);
    if (old) out.setmode(st.st_mode & 07777);
    write(out);
    commitfile(out, target);
  } catch (const std::filesystem::filesystem_error& e) {
    removeifexists(tmp);
    throw IoError(tmp, e.code().message());
  } catch (...) {
    removeifexists(tmp);
    throw;
  }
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
