// The screen port of the counting program: what the core needs from its main window. The Qt
// window implements it over its widgets; the command line and the tests over plain fields.
#pragma once

#include <cstdint>
#include <string>

namespace words {

// The check boxes of the main window.
enum class TOption {
  kAlphabetically,  // "Alphabetically": the alphabetical list
  kByFrequency,     // "By Frequency": the frequency list
  kCsvFormat,       // "Results in CSV format"
};

// The buttons of a message box.
enum class TButtons { kOk, kCancel, kOkCancel };

class Screen {
 public:
  virtual ~Screen() = default;

  // The state of a check box at this moment.
  virtual bool option(TOption which) const = 0;
  virtual void setoption(TOption which, bool ticked) = 0;

  // Adds a line to the list of files to process (display only; the run reads the run context).
  virtual void addinputline(const std::string& name) = 0;
  // The label that shows the results file name; the core hands it the text to show.
  virtual void showresultsname(const std::string& text) = 0;

  // The memo of progress lines.
  virtual int memolinecount() const = 0;
  virtual void clearmemo() = 0;
  virtual void addmemoline(const std::string& text) = 0;
  // A memo line that tells of an error (a check that stopped the run); the command line also
  // writes it to stderr.
  virtual void adderrorline(const std::string& text) { addmemoline(text); }
  // An input file the run skips because it could not be opened, with the system's reason. The
  // memo lines follow after the count; the command line names the file on stderr at once.
  virtual void inputskipped(const std::string& /*name*/, const std::string& /*reason*/) {}

  // A file the run has written and closed, as it is done (the results file, then the JSON
  // document); the command line names it on stdout.
  virtual void filewritten(const std::string& /*name*/) {}

  // The status bar's text.
  virtual void setstatus(const std::string& text) = 0;

  // A modal message box; true only when it is closed with OK.
  virtual bool confirm(const std::string& text, TButtons buttons) = 0;

  // How far the count has read: bytes of the file of the text counted (0 for the first) read so
  // far. Called once a chunk of words is cut, so a window can show a progress bar.
  virtual void textread(int /*text*/, std::int64_t /*bytes*/) {}
};

}  // namespace words
