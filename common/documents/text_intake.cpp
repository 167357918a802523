// Extracting documents once per command into the private work folder.
#include "common/documents/text_intake.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/documents/document_kind.h"
#include "common/documents/html_text.h"
#include "common/documents/pdf_text.h"
#include "common/documents/zip_document.h"
#include "common/staged_file.h"
#include "common/stop_signals.h"
#include "common/work_folder.h"

namespace common {

namespace {

// How much of a document's text take waits for: a document refused at its start (a member
// missing, malformed XML in its first lines, a zip bomb) is refused before its scan begins.
constexpr std::uint64_t kHeadBytes = std::uint64_t{64} << 10;
// Extractions running at once beside their scans; a document taken while as many run is
// extracted whole by take.
constexpr std::size_t kRunning = 2;
// How far an extraction may run ahead of its reader: what it does ahead is wasted when the run
// stops.
constexpr std::uint64_t kLeadBytes = std::uint64_t{4} << 20;

// Thrown into an extraction that clear stops.
struct TExtractionStopped {};

}  // namespace

// A document's text as a thread extracts it: how much of it is in the file, and how it ended.
struct TTextIntake::TExtraction final : TTextFeed {
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t written = 0;  // bytes of the file written so far
  std::uint64_t read = 0;     // bytes its reader has read
  bool unbounded = false;     // asked for whole: never waits for the reader
  bool stop = false;          // stopped by clear
  bool done = false;
  std::exception_ptr failure;  // why the extraction failed, once done
  std::thread thread;

  bool waitbeyond(std::uint64_t size) override {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return done || written > size; });
    if (written > size) return true;
    if (failure) std::rethrow_exception(failure);
    return false;
  }
  // Waits until at least bytes are written or the extraction is done; the failure, if any.
  std::exception_ptr waitfor(std::uint64_t bytes) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return done || written >= bytes; });
    return done ? failure : nullptr;
  }
  void reached(std::uint64_t size) override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      read = std::max(read, size);
    }
    changed.notify_all();
  }
  bool finished() {
    std::lock_guard<std::mutex> lock(mutex);
    return done;
  }
  // Counts bytes written, then waits while the extraction is far enough ahead of its reader;
  // false when it is to stop.
  bool wrote(std::uint64_t bytes) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      written += bytes;
      changed.notify_all();
      changed.wait(lock, [&] { return stop || unbounded || written <= read + kLeadBytes; });
      if (stop) return false;
    }
    return true;
  }
  void halt() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    changed.notify_all();
  }
  // Waits for the whole text.
  void settle() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      unbounded = true;
    }
    changed.notify_all();
    waitfor(~std::uint64_t{0});
  }
  void end(std::exception_ptr failed) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
      failure = std::move(failed);
    }
    changed.notify_all();
  }
  void join() {
    if (thread.joinable()) thread.join();
  }
};

namespace {

// Writes the lines to a file as UTF-8 with a byte-order mark and LF line ends; with an
// extraction, tells it of each block written.
class TFileSink : public TTextSink {
 public:
  TFileSink(const std::string& path, int fd, TTextIntake::TExtraction* extraction = nullptr)
      : path_(path), fd_(fd), extraction_(extraction) {
    buffer_ = "\xEF\xBB\xBF";
  }
  void line(std::string_view utf8) override {
    buffer_ += utf8;
    buffer_ += '\n';
    if (buffer_.size() >= kFlushBytes) flush();
  }
  void flush() {
    writeall(fd_, buffer_, path_);
    if (extraction_ != nullptr && !extraction_->wrote(buffer_.size())) throw TExtractionStopped();
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kFlushBytes = 1 << 16;
  std::string path_;
  int fd_;
  TTextIntake::TExtraction* extraction_;
  std::string buffer_;
};

void extract(const std::string& path, TDocumentKind kind, TTextSink& sink,
             const TDocumentLimits& limits) {
  switch (kind) {
    case TDocumentKind::kPdf:
      extractpdf(path, sink, limits);
      return;
    case TDocumentKind::kDocx:
    case TDocumentKind::kOdt:
    case TDocumentKind::kEpub:
      extractzipdocument(path, kind, sink, limits);
      return;
    case TDocumentKind::kHtml:
      extracthtml(path, sink, limits);
      return;
    case TDocumentKind::kText:
      return;
  }
}

bool besidescan(TDocumentKind kind) {
  return kind == TDocumentKind::kDocx || kind == TDocumentKind::kOdt ||
         kind == TDocumentKind::kEpub;
}

}  // namespace

TTextIntake::~TTextIntake() { clear(); }

void TTextIntake::take(const std::string& path) {
  if (const auto refused = refused_.find(path); refused != refused_.end())
    std::rethrow_exception(refused->second);
  if (const auto running = running_.find(path); running != running_.end()) {
    // Failed since it was let in: refused from now on, its text gone.
    const std::exception_ptr failure = running->second->waitfor(0);
    if (!failure) return;
    running->second->join();
    running_.erase(running);
    const std::string text = texts_.at(path);
    texts_.erase(path);
    ::unlink(text.c_str());
    keeponstop(text);
    refused_[path] = failure;
    std::rethrow_exception(failure);
  }
  if (texts_.count(path) != 0) return;
  const TDocumentKind kind = documentkind(path);
  if (kind == TDocumentKind::kText) return;
  // One counter for the whole program: each of its intakes names its texts in the same folder.
  static std::atomic<int> documents{0};
  const std::string text = workpath("document-" + std::to_string(++documents) + ".txt");
  removeonstop(text);
  const int fd = ::open(text.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    keeponstop(text);
    throw IoError(text, error);
  }
  std::size_t running = 0;
  for (const auto& [document, extraction] : running_) running += extraction->finished() ? 0 : 1;
  if (besidescan(kind) && running < kRunning) {
    extractbeside(path, kind, text, fd);
    return;
  }
  try {
    TFileSink sink(text, fd);
    extract(path, kind, sink, limits_);
    sink.flush();
    if (::close(fd) != 0) throw IoError(text, errno);
  } catch (...) {
    ::close(fd);
    ::unlink(text.c_str());
    keeponstop(text);
    throw;
  }
  texts_[path] = text;
}

void TTextIntake::extractbeside(const std::string& path, TDocumentKind kind,
                                const std::string& text, int fd) {
  auto extraction = std::make_shared<TExtraction>();
  auto work = [extraction, path, kind, text, fd, limits = limits_] {
    std::exception_ptr failure;
    try {
      TFileSink sink(text, fd, extraction.get());
      extract(path, kind, sink, limits);
      sink.flush();
      if (::close(fd) != 0) throw IoError(text, errno);
    } catch (const TExtractionStopped&) {
      ::close(fd);
      failure = std::make_exception_ptr(TDocumentError("stopped"));
    } catch (...) {
      ::close(fd);
      failure = std::current_exception();
    }
    extraction->end(failure);
  };
  // With one processor, or no thread to be had, the text is extracted here, whole, waiting for
  // no reader.
  bool threaded = std::thread::hardware_concurrency() >= 2;
  if (threaded) {
    try {
      extraction->thread = std::thread(work);
    } catch (const std::system_error&) {
      threaded = false;
    }
  }
  if (!threaded) {
    extraction->unbounded = true;
    work();
  }
  if (const std::exception_ptr failure = extraction->waitfor(kHeadBytes)) {
    extraction->join();
    ::unlink(text.c_str());
    keeponstop(text);
    std::rethrow_exception(failure);
  }
  texts_[path] = text;
  running_[path] = std::move(extraction);
}

const std::string& TTextIntake::textpath(const std::string& path) const {
  const auto found = texts_.find(path);
  return found == texts_.end() ? path : found->second;
}

std::shared_ptr<TTextFeed> TTextIntake::feed(const std::string& path) const {
  const auto found = running_.find(path);
  if (found == running_.end()) return nullptr;
  // One that failed still tells its reader so at the end of what it wrote.
  if (found->second->finished() && found->second->waitfor(0) == nullptr) return nullptr;
  return found->second;
}

void TTextIntake::whole(const std::string& path) const {
  if (const auto found = running_.find(path); found != running_.end()) found->second->settle();
}

void TTextIntake::clear() {
  for (const auto& [document, extraction] : running_) extraction->halt();
  for (const auto& [document, extraction] : running_) extraction->join();
  running_.clear();
  for (const auto& [document, text] : texts_) {
    ::unlink(text.c_str());
    keeponstop(text);
  }
  texts_.clear();
  refused_.clear();
}

}  // namespace common
