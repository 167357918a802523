// The screen port of the words window's run context: the window itself between runs; during a
// run, the worker's side of it, which touches no widget: the boxes as they were when the run
// started, the memo's length kept here, what the run shows posted to the window, questions asked
// there while the worker waits.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include "words/core/screen.h"

namespace common {
class RunWorker;
}

namespace words {

class TForm1;

class TRunPort : public Screen {
 public:
  explicit TRunPort(TForm1& window) : window_(window) {}

  // On the UI thread, before worker starts the run: the boxes as they are now and the memo's
  // number of lines are the run's.
  void begin(common::RunWorker& worker);
  // On the UI thread, once the worker has ended: the port is the window again.
  void end() { running_ = false; }

  bool option(TOption which) const override;
  void setoption(TOption which, bool ticked) override;
  void addinputline(const std::string& name) override;
  void showresultsname(const std::string& text) override;
  int memolinecount() const override;
  void clearmemo() override;
  void addmemoline(const std::string& text) override;
  void setstatus(const std::string& text) override;
  bool confirm(const std::string& text, TButtons buttons) override;
  void textread(int text, std::int64_t bytes) override;

 private:
  TForm1& window_;
  common::RunWorker* worker_ = nullptr;
  bool running_ = false;
  std::array<bool, 3> options_{};
  int memolines_ = 0;
  // The status comes often: the latest text waits here, and one post at a time shows it.
  std::mutex statusmutex_;
  std::string status_;
  std::atomic<bool> statusposted_{false};
};

}  // namespace words
