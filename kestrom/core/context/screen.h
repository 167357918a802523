// The screen port: what the core needs from the main window. The Qt window implements it over
// its widgets; the command line and the tests implement it over plain fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrom {

// The check boxes of the main window.
enum class TOption {
  kBasewrd1On,
  kBasewrd2On,
  kBasewrd3On,
  kForms,
  kWriteNumbers,
  kListOthers,
  kSortByAlpha,
  kSortByFreq,
  kSortByRange,
  kBatchFiles,
  kUseStopList,
  kUpdateBaseWords,
  kZeroBaseWords,
  kMarkTexts,
  kOverwriteMarkedTexts,
};
constexpr int kOptionCount = 15;

// What a line of the log tells: how the run goes, a line of input it passed over, or an error
// that stopped the run or left an output out.
enum class TMessageKind { kProgress, kWarning, kError };

class Screen {
 public:
  virtual ~Screen() = default;

  // The state of a check box at this moment.
  virtual bool option(TOption which) const = 0;
  virtual void setoption(TOption which, bool ticked) = 0;

  // Label4: the results file name.
  virtual void showresultsname(const std::string& name) = 0;

  // The Progress memo: adds a line and returns its index; replaces the line at index.
  virtual int addprogressline(const std::string& text) = 0;
  virtual void replaceprogressline(int index, const std::string& text) = 0;
  virtual std::string progressline(int index) const = 0;
  // What the line just added by addprogressline tells, with its text after the tag. Nothing by
  // default: the memo line shows it.
  virtual void logged(TMessageKind /*kind*/, const std::string& /*text*/) {}

  // A message box with one OK button whose answer does not matter.
  virtual void inform(const std::string& text) = 0;
  // A confirmation box; true for OK, false for Cancel or a closed box. with_cancel tells whether
  // the box has a Cancel button besides OK.
  virtual bool confirm(const std::string& text, bool with_cancel) = 0;

  // How far the scan of a text has read: bytes of the file of input line text (0 for the first)
  // read so far. Called once a chunk of words is cut, so a window can show a progress bar.
  virtual void textread(int /*text*/, std::int64_t /*bytes*/) {}
};

}  // namespace kestrom
