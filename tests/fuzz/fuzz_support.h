// What the fuzz targets share: a check that stops the target with a message, and a scratch
// file for the parsers that read files.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Aborts with where and what when a property does not hold, so libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                               \
  do {                                                                                 \
    if (!(cond)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)

namespace fuzz {

// A file of this process's own, rewritten with each input.
inline const std::string& scratchfile() {
  static const std::string path = "/tmp/kestrom-fuzz-" + std::to_string(getpid()) + ".txt";
  return path;
}

inline const std::string& writescratch(std::string_view bytes) {
  const std::string& path = scratchfile();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

}  // namespace fuzz
