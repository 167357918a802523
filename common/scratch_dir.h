// A scratch folder for the tests and the benchmarks.
#pragma once

#include <string>

namespace common {

// A fresh folder under $TMPDIR (or /tmp), named prefix-XXXXXX, removed with everything in it at
// the end, also where a test took away the owner's rights to it.
class TScratchDir {
 public:
  explicit TScratchDir(const std::string& prefix);
  ~TScratchDir();
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;
  // The folder, ending in "/".
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace common
