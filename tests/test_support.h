// Helpers shared by the tests: a scratch directory that is also the current directory, file
// contents, and a run context over a headless screen.
#pragma once

#include <string>

#include "kestrom/core/headless_screen.h"
#include "kestrom/core/run_context.h"

namespace testing_support {

// Makes a fresh directory, enters it, and leaves and removes it again.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  // The directory, ending in "/".
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

void writefile(const std::string& path, const std::string& bytes);
std::string readfile(const std::string& path);
bool exists(const std::string& path);
// A fixture file's path.
std::string fixture(const std::string& name);

// What a program run printed and its exit status.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};
// Runs binary with args (shell words) in the current directory, stdin not a terminal.
Outcome runprogram(const std::string& binary, const std::string& args);

// A run context over a headless screen, with progdir set to the scratch directory.
struct Harness {
  ScratchDir dir;
  kestrom::HeadlessScreen screen;
  kestrom::TRunContext rc{screen};
  Harness() { rc.progdir = dir.path(); }
};

}  // namespace testing_support
