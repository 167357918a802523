// Folder locks over flock(2).
#include "common/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace common {

TFolderLocks::~TFolderLocks() {
  for (const THeld& held : held_) ::close(held.fd);
}

bool TFolderLocks::take(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return true;
  }
  // A second lock of a folder this command holds would be refused by its own first one.
  for (const THeld& held : held_) {
    if (held.dev == st.st_dev && held.ino == st.st_ino) {
      ::close(fd);
      return true;
    }
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    held_.push_back({st.st_dev, st.st_ino, fd});
    return true;
  }
  const bool busy = errno == EWOULDBLOCK;
  ::close(fd);
  return !busy;
}

}  // namespace common
