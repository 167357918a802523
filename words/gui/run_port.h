// The screen port of the words window's run context: the window itself between runs; during a
// run, the worker's side of it, which touches no widget: the boxes as they were when the run
// started, the memo's lines kept here, what the run shows posted to the window, questions asked
// there while the worker waits.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "common/gui/run_port.h"
#include "words/core/screen.h"

namespace words {

class TForm1;

class TRunPort : public common::TRunPortBase<Screen, TOption, kOptionCount> {
 public:
  explicit TRunPort(TForm1& window);

  // On the UI thread, before worker starts the run: the boxes as they are now and the memo's
  // lines are the run's.
  void begin(common::RunWorker& worker);

  void addinputline(const std::string& name) override;
  void showresultsname(const std::string& text) override;
  void setstatus(const std::string& text) override;

 private:
  TForm1& form_;
  // The status comes often: the latest text waits here, and one post at a time shows it.
  std::mutex statusmutex_;
  std::string status_;
  std::atomic<bool> statusposted_{false};
};

}  // namespace words
