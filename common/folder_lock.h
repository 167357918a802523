// Exclusive locks on folders, held by a command while it uses fixed names in a folder or rewrites
// the lists there, so that a second such command is refused at once instead of sharing them.
#pragma once

#include <string>
#include <vector>

namespace common {

// The locks a command holds, each an flock on the folder itself, released when this ends. A
// folder is locked once, whatever name it goes by. Where the file system cannot lock (or the
// folder cannot be opened, which the command then meets by itself), the command goes on
// unlocked.
class TFolderLocks {
 public:
  TFolderLocks() = default;
  ~TFolderLocks();
  TFolderLocks(const TFolderLocks&) = delete;
  TFolderLocks& operator=(const TFolderLocks&) = delete;

  // Locks folder ("" for the current one); false when another command holds it.
  bool take(const std::string& folder);

 private:
  struct THeld {
    unsigned long long dev;
    unsigned long long ino;
    int fd;
  };
  std::vector<THeld> held_;
};

}  // namespace common
