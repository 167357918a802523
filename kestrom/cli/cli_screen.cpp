// kestrom's command-line screen port.
#include "kestrom/cli/cli_screen.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "common/filenames.h"
#include "kestrom/core/press/run_driver.h"

namespace kestrom::cli {

namespace {

// What a message of the window means on the command line: a message that names one of its
// controls gets the option that stands for it.
constexpr std::pair<const char*, const char*> kHints[] = {
    {"No save file selected", " (use -o FILE)"},
    {"No files selected for processing", " (name the texts after the options)"},
    {"tick BatchFiles", " (--batch)"},
    {"Number of Baseword Files must be", " (-n N)"},
};

// A message box's text as the terminal shows it: its line breaks are "\r".
std::string shown(std::string text) {
  std::replace(text.begin(), text.end(), '\r', '\n');
  return text;
}

}  // namespace

std::string withhint(const std::string& text) {
  for (const auto& [start, hint] : kHints)
    if (text.find(start) != std::string::npos) return text + hint;
  return text;
}

void CliScreen::showbox(const std::string& text, TButtons buttons) {
  finishecho();
  // Every text left out was named on stderr as it was; the box would only add up those lines.
  if (text == kNoTextLeft) return;
  // A box that tells may name a control of the window; a question does not.
  std::cerr << shown(common::asks(buttons) ? text : withhint(text)) << '\n';
}

void CliScreen::logerror(const std::string& reason, bool toldbybox) {
  finishecho();
  if (skipped != nullptr && skipped->size() > skipstold_) {
    for (; skipstold_ < skipped->size(); ++skipstold_) {
      const TSkippedInput& skip = (*skipped)[skipstold_];
      std::cerr << "kestrom: " << common::shownname(skip.name) << ": " << skip.reason << '\n';
    }
  } else if (!toldbybox) {
    // A box and the error the core logs with it are one message: the box has told it.
    std::cerr << "kestrom: " << withhint(reason) << '\n';
  }
}

}  // namespace kestrom::cli
