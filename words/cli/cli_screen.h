// The screen port of words' command line: the memo on stdout, message boxes and errors on
// stderr, questions on the terminal, a status line on a terminal's stderr.
#pragma once

#include <string>

#include "common/cli_screen.h"
#include "words/core/headless_screen.h"

namespace words::cli {

// Memo lines go to stdout (see echo); error memo lines go to stderr too, also under -q. Message
// boxes go to stderr; a question without a scripted answer is shown and asked on the terminal,
// and answered Cancel when stdin is not one; one that --yes or --no answers is not shown. The
// status text is shown on stderr, rewritten in place, only when stderr is a terminal and the run
// is not quiet; a file written is named on stdout unless the run is quiet.
class CliScreen : public common::TCliScreen<HeadlessScreen> {
 public:
  explicit CliScreen(bool quiet);

  int addprogressline(const std::string& text) override;
  void setstatus(const std::string& text) override;
  // An error's memo line goes to stderr too.
  void logged(TMessageKind kind, const std::string& text) override;
  // As cat and grep name a file they skip.
  void inputskipped(const std::string& name, const std::string& reason) override;
  void filewritten(const std::string& name) override;
  bool confirm(const std::string& text, TButtons buttons) override;
  // Leaves the last status text on its own line.
  void finish();

 protected:
  void showbox(const std::string& text, TButtons buttons) override;

 private:
  void drawstatus();
  void hidestatus();

  bool quiet_;
  bool statusshown_;
  std::string status_;
};

}  // namespace words::cli
