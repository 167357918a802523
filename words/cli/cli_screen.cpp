// words' command-line screen port.
#include "words/cli/cli_screen.h"

#include <unistd.h>

#include <iostream>
#include <string_view>

#include "common/filenames.h"
#include "words/core/counting_run.h"

namespace words::cli {

namespace {

// What to do on the command line where a message speaks of the window.
struct CommandLineHint {
  // Compared as a whole with the text of the box, so the table uses the core's own constants
  // instead of repeating their wording.
  std::string_view message;
  std::string_view hint;
};
const CommandLineHint kHints[] = {
    {kNoInputFile, "(give the text files as arguments)"},
    {kNoResultsFile, "(give the results file with -o FILE)"},
    {kNothingToWrite, "(give --alpha, or leave out --no-freq)"},
};

// text, with the command-line hint when it speaks of the window.
std::string withhint(const std::string& text) {
  for (const CommandLineHint& h : kHints)
    if (text == h.message) return text + " " + std::string(h.hint);
  return text;
}

}  // namespace

CliScreen::CliScreen(bool quiet)
    : quiet_(quiet), statusshown_(!quiet && ::isatty(STDERR_FILENO) != 0) {}

int CliScreen::addprogressline(const std::string& text) {
  hidestatus();
  const int index = HeadlessScreen::addprogressline(text);
  drawstatus();
  return index;
}

void CliScreen::setstatus(const std::string& text) {
  status_ = text;
  drawstatus();
}

void CliScreen::logged(TMessageKind kind, const std::string&) {
  // Beside results on standard output the memo is on stderr already.
  if (kind != TMessageKind::kError || echo == &std::cerr) return;
  hidestatus();
  std::cerr << memo.back() << '\n';
  drawstatus();
}

void CliScreen::inputskipped(const std::string& name, const std::string& reason) {
  hidestatus();
  std::cerr << "words: " << common::shownname(name) << ": " << reason << '\n';
  drawstatus();
}

void CliScreen::filewritten(const std::string& name) {
  finish();
  // Beside results on standard output the names go where the memo goes.
  if (!quiet_ && name != "-")
    (echo != nullptr ? *echo : std::cout) << "Wrote " << common::shownname(name) << '\n'
                                          << std::flush;
}

bool CliScreen::confirm(const std::string& text, TButtons buttons) {
  hidestatus();
  bool answer = TCliScreen::confirm(text, buttons);
  drawstatus();
  return answer;
}

void CliScreen::showbox(const std::string& text, TButtons) {
  // Every file skipped was named on stderr as it was; the box would only add up those lines.
  if (text == kNoneReadable || text == kNoWords) return;
  std::cerr << withhint(text) << '\n';
}

void CliScreen::finish() {
  if (statusshown_ && !status_.empty()) std::cerr << '\n' << std::flush;
  status_.clear();
}

void CliScreen::drawstatus() {
  // The return goes to the start of the line and the escape sequence clears to its end, so a
  // shorter status leaves no rest of a longer one.
  if (statusshown_ && !status_.empty()) std::cerr << "\r\033[K" << status_ << std::flush;
}

void CliScreen::hidestatus() {
  // status_ itself is kept, so that drawstatus can bring the line back.
  if (statusshown_ && !status_.empty()) std::cerr << "\r\033[K" << std::flush;
}

}  // namespace words::cli
