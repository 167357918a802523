// The screen port: what the core needs from the main window. The Qt window implements it over
// its widgets; the command line and the tests implement it over plain fields.
#pragma once

#include <string>

#include "common/screen_port.h"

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

using common::TButtons;
using common::TMessageKind;

// kestrom's screen port: the common one with the window's check boxes and the label of the
// results name (the texts of a run come with its press, not through the port).
class Screen : public common::Screen {
 public:
  // The state of a check box at this moment.
  virtual bool option(TOption which) const = 0;
  virtual void setoption(TOption which, bool ticked) = 0;

  // Label4: the results file name.
  virtual void showresultsname(const std::string& name) = 0;
};

}  // namespace kestrom
