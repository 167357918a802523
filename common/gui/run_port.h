// The part of a window's run port that both programs share. The run port is the run context's
// screen port: the window itself between runs; during a run, the worker's side of it, which
// touches no widget: the check boxes and the memo's lines kept here, what the run shows posted
// to the window, questions asked there while the worker waits. Port is the program's screen
// port, Option its check boxes, of which there are options.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/gui/run_worker.h"
#include "common/screen_port.h"

namespace common {

template <class Port, class Option, std::size_t options>
class TRunPortBase : public Port {
 public:
  // On the UI thread, once the worker has ended: the port is the window again.
  void end() { running_ = false; }

  bool option(Option which) const override {
    return running_ ? options_[static_cast<std::size_t>(which)] : window_.option(which);
  }
  void setoption(Option which, bool ticked) override {
    if (running_)
      options_[static_cast<std::size_t>(which)] = ticked;
    else
      window_.setoption(which, ticked);
  }

  int addprogressline(const std::string& text) override {
    if (!running_) return window_.addprogressline(text);
    memo_.push_back(text);
    worker_->post([this, text] { window_.addprogressline(text); });
    return static_cast<int>(memo_.size()) - 1;
  }
  void replaceprogressline(int index, const std::string& text) override {
    if (!running_) return window_.replaceprogressline(index, text);
    memo_.at(static_cast<std::size_t>(index)) = text;
    worker_->post([this, index, text] { window_.replaceprogressline(index, text); });
  }
  std::string progressline(int index) const override {
    if (!running_) return window_.progressline(index);
    return index >= 0 && index < static_cast<int>(memo_.size())
               ? memo_[static_cast<std::size_t>(index)]
               : std::string();
  }
  int progresslinecount() const override {
    return running_ ? static_cast<int>(memo_.size()) : window_.progresslinecount();
  }
  void clearprogress() override {
    if (!running_) return window_.clearprogress();
    memo_.clear();
    worker_->post([this] { window_.clearprogress(); });
  }
  void logged(TMessageKind kind, const std::string& text) override {
    if (!running_) return window_.logged(kind, text);
    worker_->post([this, kind, text] { window_.logged(kind, text); });
  }

  bool confirm(const std::string& text, TButtons buttons) override {
    if (!running_) return window_.confirm(text, buttons);
    // Cancelled, the run keeps what is there.
    return worker_->ask([this, &text, buttons] { return window_.confirm(text, buttons); }, false);
  }

  void textread(int text, std::int64_t bytes) override {
    if (running_) worker_->textread(text, bytes);
  }

 protected:
  explicit TRunPortBase(Port& window) : window_(window) {}

  // On the UI thread, before worker starts the run: the port serves the run, with the memo's
  // lines so far and the boxes as ticked.
  void beginrun(RunWorker& worker, const std::array<bool, options>& ticked) {
    worker_ = &worker;
    options_ = ticked;
    memo_.clear();
    for (int i = 0, n = window_.progresslinecount(); i < n; ++i)
      memo_.push_back(window_.progressline(i));
    running_ = true;
  }

  bool running() const { return running_; }
  // What the run shows goes to the window through here.
  RunWorker& worker() const { return *worker_; }

  Port& window_;

 private:
  RunWorker* worker_ = nullptr;
  bool running_ = false;
  std::array<bool, options> options_{};
  std::vector<std::string> memo_;
};

}  // namespace common
