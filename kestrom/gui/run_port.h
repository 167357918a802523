// The screen port of the window's run context: the window itself between runs; during a run, the
// worker's side of it, which touches no widget: the boxes as the run
// set them, the memo's lines kept here and shown in the window later, questions asked in the
// window while the worker waits.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kestrom/core/context/screen.h"

namespace common {
class RunWorker;
}

namespace kestrom {

class TRunPort : public Screen {
 public:
  explicit TRunPort(Screen& window) : window_(window) {}

  // On the UI thread, before worker starts the run: the port serves the run, its boxes as a run
  // starts them (the base word files on, the rest off) and memo the memo's lines so far.
  void begin(common::RunWorker& worker, std::vector<std::string> memo);
  // On the UI thread, once the worker has ended: the port is the window again.
  void end() { running_ = false; }

  bool option(TOption which) const override;
  void setoption(TOption which, bool ticked) override;
  void showresultsname(const std::string& name) override;
  int addprogressline(const std::string& text) override;
  void replaceprogressline(int index, const std::string& text) override;
  std::string progressline(int index) const override;
  void inform(const std::string& text) override;
  bool confirm(const std::string& text, bool with_cancel) override;
  void textread(int text, std::int64_t bytes) override;

 private:
  Screen& window_;
  common::RunWorker* worker_ = nullptr;
  bool running_ = false;
  std::array<bool, kOptionCount> options_{};
  std::vector<std::string> memo_;
};

}  // namespace kestrom
