// Scratch folders.
#include "common/scratch_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace common {

// The constructor has mkdtemp make the folder and write its final name into pattern; the
// destructor removes the tree, its failures going into an error_code.
TScratchDir::TScratchDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  path_ = pattern + "/";
}

TScratchDir::~TScratchDir() {
  std::error_code ignored;
  // Entries can be removed only with the folder's write and search rights.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace common
