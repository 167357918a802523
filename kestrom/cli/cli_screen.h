// The screen port of kestrom's command line: the log on stdout, message boxes and errors on
// stderr, questions on the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/cli_screen.h"
#include "kestrom/core/context/headless_screen.h"
#include "kestrom/core/context/run_context.h"

namespace kestrom::cli {

// A message of the window with the option that stands for the control it names, if it names one.
std::string withhint(const std::string& text);

// Message boxes and the log's errors go to stderr, also under -q; a question without a scripted
// answer is shown and asked on the terminal, and answered Cancel when stdin is not one; one that
// --yes or --no answers is not shown.
class CliScreen : public common::TCliScreen<HeadlessScreen> {
 public:
  // The inputs the run leaves out; an error that follows a new one is told as
  // "kestrom: NAME: reason".
  const std::vector<TSkippedInput>* skipped = nullptr;

 protected:
  void showbox(const std::string& text, TButtons buttons) override;
  void logerror(const std::string& reason, bool toldbybox) override;

 private:
  std::size_t skipstold_ = 0;
};

}  // namespace kestrom::cli
