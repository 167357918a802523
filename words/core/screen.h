// The screen port of the counting program: what the core needs from its main window. The Qt
// window implements it over its widgets; the command line and the tests over plain fields.
#pragma once

#include <string>

#include "common/screen_port.h"

namespace words {

// The check boxes of the main window.
enum class TOption {
  kAlphabetically,  // "Alphabetically": the alphabetical list
  kByFrequency,     // "By Frequency": the frequency list
  kCsvFormat,       // "Results in CSV format"
};
constexpr int kOptionCount = 3;

using common::TButtons;
using common::TMessageKind;

// words' screen port: the common one with the window's check boxes, its list of files, the label
// of the results name and the status bar. An error memo line (a check that stopped the run) is
// logged as TMessageKind::kError; the command line also writes it to stderr.
class Screen : public common::Screen {
 public:
  // The state of a check box at this moment.
  virtual bool option(TOption which) const = 0;
  virtual void setoption(TOption which, bool ticked) = 0;

  // Adds a line to the list of files to process (display only; the run reads the run context).
  virtual void addinputline(const std::string& name) = 0;
  // The label that shows the results file name; the core hands it the text to show.
  virtual void showresultsname(const std::string& text) = 0;

  // An input file the run skips because it could not be opened, with the system's reason. The
  // memo lines follow after the count; the command line names the file on stderr at once.
  virtual void inputskipped(const std::string& /*name*/, const std::string& /*reason*/) {}

  // A file the run has written and closed, as it is done (the results file, then the JSON
  // document); the command line names it on stdout.
  virtual void filewritten(const std::string& /*name*/) {}

  // The status bar's text.
  virtual void setstatus(const std::string& text) = 0;
};

}  // namespace words
