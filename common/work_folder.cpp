// The private folder of a command's work files.
#include "common/work_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "common/filenames.h"
#include "common/staged_file.h"
#include "common/stop_signals.h"
#include "common/textfile.h"

namespace common {

namespace {

constexpr int kNameAttempts = 100;

std::string temporaryfolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string folder = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  // The name is never empty here, so back() is valid; "/var/tmp" becomes "/var/tmp/" and "/tmp/"
  // stays as it is.
  if (folder.back() != '/') folder += '/';
  return folder;
}

// Removes the plain files of folder and the folder.
void removefolder(const std::string& folder) {
  // folder must end in "/", since entry names are appended to it directly. A subfolder is not
  // unlinked, and rmdir then leaves the folder in place without an error.
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
      keeponstop(folder + entry->d_name);
    }
    ::closedir(dir);
  }
  ::rmdir(folder.c_str());
  keeponstop(folder);
}

// The folder of this process, with the descriptor that holds its lock.
class TWorkFolder {
 public:
  ~TWorkFolder() {
    if (!kept_) remove();
  }
  const std::string& path() {
    if (path_.empty()) make();
    return path_;
  }
  void keep() { kept_ = true; }
  void remove() {
    if (path_.empty()) return;
    // The descriptor is closed only after the removal, so a lock taken in make() is held while the
    // files go.
    removefolder(path_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
  }

 private:
  void make() {
    const std::string tmp = temporaryfolder();
    removestaleworkfolders(tmp);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      const std::string name = stagingname(tmp + "work", "work", stagingrandom());
      // Registered before mkdir, so that a stop signal right after the creation still finds the
      // name; a failed mkdir takes it back, as with EEXIST the folder is someone else's.
      removeonstop(name);
      if (::mkdir(name.c_str(), 0700) != 0) {
        // Saved first, because keeponstop may change errno.
        const int error = errno;
        keeponstop(name);
        if (error == EEXIST) continue;
        throw IoError(tmp, error);
      }
      fd_ = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd_ >= 0) ::flock(fd_, LOCK_EX | LOCK_NB);
      path_ = name + "/";
      return;
    }
    throw IoError(tmp, EEXIST);
  }

  std::string path_;
  int fd_ = -1;
  // Stops only the destructor; an explicit remove() still deletes the folder.
  bool kept_ = false;
};

TWorkFolder& folder() {
  // Built on the first call and destroyed at normal exit, which removes the folder unless it is
  // kept.
  static TWorkFolder work;
  return work;
}

std::optional<std::string> stdincopy;

}  // namespace

const std::string& workfolder() { return folder().path(); }

std::string workpath(const std::string& name) { return workfolder() + name; }

void keepworkfolder() { folder().keep(); }

void removeworkfolder() {
  folder().remove();
  // The copy went with the folder, so its path must not be handed out again.
  stdincopy.reset();
}

const std::string& standardinputcopy() {
  if (stdincopy) return *stdincopy;
  const std::string path = workpath("standard-input");
  removeonstop(path);
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) throw IoError(path, errno);
  try {
    copyall(STDIN_FILENO, kStandardInputName, out, path);
  } catch (...) {
    ::close(out);
    throw;
  }
  if (::close(out) != 0) throw IoError(path, errno);
  // Set only once the copy is written and closed without error, so a failed copy is never taken
  // for a whole one.
  stdincopy = path;
  return *stdincopy;
}

bool hasstandardinputcopy() { return stdincopy.has_value(); }

// Compares the path's text, so another spelling of the same file does not match.
bool isstandardinputcopy(std::string_view path) { return stdincopy && path == *stdincopy; }

}  // namespace common
