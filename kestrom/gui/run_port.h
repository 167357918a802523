// The screen port of the window's run context: the window itself between runs; during a run, the
// worker's side of it, which touches no widget: the boxes as the run's request set them, the
// memo's lines kept here and shown in the window later, questions asked in the window while the
// worker waits.
#pragma once

#include <string>

#include "common/gui/run_port.h"
#include "kestrom/core/context/screen.h"

namespace kestrom {

class TRunPort : public common::TRunPortBase<Screen, TOption, kOptionCount> {
 public:
  explicit TRunPort(Screen& window) : TRunPortBase(window) {}

  // On the UI thread, before worker starts the run: the port serves the run, its boxes as a run
  // starts them (the base word files on, the rest off) and the memo's lines so far.
  void begin(common::RunWorker& worker);

  void showresultsname(const std::string& name) override;
};

}  // namespace kestrom
