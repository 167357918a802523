// Extracting documents once per command into private temporary files.
#include "common/documents/text_intake.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "common/documents/document_kind.h"
#include "common/documents/pdf_text.h"
#include "common/filenames.h"
#include "common/staged_file.h"
#include "common/stop_signals.h"
#include "common/textfile.h"

#if __has_include("common/documents/zip_document.h")
#include "common/documents/zip_document.h"
#define KESTROM_HAVE_ZIP_DOCUMENTS 1
#endif
#if __has_include("common/documents/html_text.h")
#include "common/documents/html_text.h"
#define KESTROM_HAVE_HTML_TEXT 1
#endif

namespace common {

namespace {

constexpr const char* kFolderStem = "documents";
constexpr int kFolderAttempts = 100;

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
    std::size_t done = 0;
    while (done < buffer_.size()) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw IoError(path_, errno);
      done += static_cast<std::size_t>(n);
    }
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
#if defined(KESTROM_HAVE_ZIP_DOCUMENTS)
      extractzipdocument(path, kind, sink, limits);
      return;
#else
      throw TDocumentError(std::string(documentkindname(kind)) + " is not supported in this build");
#endif
    case TDocumentKind::kHtml:
#if defined(KESTROM_HAVE_HTML_TEXT)
      extracthtml(path, sink, limits);
      return;
#else
      throw TDocumentError("HTML is not supported in this build");
#endif
    case TDocumentKind::kText:
      return;
  }
}

// The process that made an intake folder of this name; 0 for any other name.
pid_t intakewriter(const std::string& name) {
  const std::string stem = std::string(".") + kFolderStem + ".";
  if (name.rfind(stem, 0) != 0 || !isworkingname(name)) return 0;
  // ".documents.PROGRAM-PID-XXXXXX.staging": the number between the last two dashes.
  const std::size_t last = name.rfind('-');
  const std::size_t before = last == std::string::npos ? last : name.rfind('-', last - 1);
  if (before == std::string::npos) return 0;
  return static_cast<pid_t>(std::stol(name.substr(before + 1, last - before - 1)));
}

std::string tempfolder() {
  std::error_code error;
  std::string folder = std::filesystem::temp_directory_path(error).string();
  if (error || folder.empty()) folder = "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

TTextIntake::~TTextIntake() { clear(); }

std::string TTextIntake::makefolder() {
  const std::string parent = tempfolder();
  removestaleintake(parent);
  for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
    const std::string folder = stagingname(parent + kFolderStem, "staging", stagingrandom());
    removeonstop(folder);
    if (::mkdir(folder.c_str(), 0700) != 0) {
      const int error = errno;
      keeponstop(folder);
      if (error == EEXIST) continue;
      throw IoError(folder, error);
    }
    folderfd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderfd_ >= 0) ::flock(folderfd_, LOCK_EX | LOCK_NB);
    return folder + "/";
  }
  throw IoError(parent + kFolderStem, EEXIST);
}

void TTextIntake::take(const std::string& path) {
  if (texts_.count(path) != 0) return;
  const TDocumentKind kind = documentkind(path);
  if (kind == TDocumentKind::kText) return;
  if (folder_.empty()) folder_ = makefolder();
  const std::string text = folder_ + std::to_string(texts_.size() + 1) + ".txt";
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
  if (folder_.empty()) return;
  const std::string folder = folder_.substr(0, folder_.size() - 1);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  keeponstop(folder);
  if (folderfd_ >= 0) ::close(folderfd_);
  folderfd_ = -1;
  folder_.clear();
}

void removestaleintake(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const int dfd = ::dirfd(dir);
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t pid = intakewriter(entry->d_name);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    const int fd = ::openat(dfd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      stale.push_back(folder + entry->d_name);
    ::close(fd);
  }
  ::closedir(dir);
  std::error_code ignored;
  for (const std::string& path : stale) std::filesystem::remove_all(path, ignored);
}

}  // namespace common
