// Extracting documents once per command into the private work folder.
#include "common/documents/text_intake.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "common/documents/document_kind.h"
#include "common/documents/html_text.h"
#include "common/documents/pdf_text.h"
#include "common/documents/zip_document.h"
#include "common/staged_file.h"
#include "common/stop_signals.h"
#include "common/textfile.h"
#include "common/work_folder.h"

namespace common {

namespace {

// Writes the lines to a file as UTF-8 with a byte-order mark and LF line ends.
class TFileSink : public TTextSink {
 public:
  TFileSink(const std::string& path, int fd) : path_(path), fd_(fd) { buffer_ = "\xEF\xBB\xBF"; }
  void line(std::string_view utf8) override {
    buffer_ += utf8;
    buffer_ += '\n';
    if (buffer_.size() >= kFlushBytes) flush();
  }
  void flush() {
    writeall(fd_, buffer_, path_);
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kFlushBytes = 1 << 16;
  std::string path_;
  int fd_;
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

}  // namespace

TTextIntake::~TTextIntake() { clear(); }

void TTextIntake::take(const std::string& path) {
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

const std::string& TTextIntake::textpath(const std::string& path) const {
  const auto found = texts_.find(path);
  return found == texts_.end() ? path : found->second;
}

void TTextIntake::clear() {
  for (const auto& [document, text] : texts_) {
    ::unlink(text.c_str());
    keeponstop(text);
  }
  texts_.clear();
}

}  // namespace common
