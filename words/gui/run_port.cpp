// The words window's screen port, on the worker thread during a run.
#include "words/gui/run_port.h"

#include "common/gui/run_worker.h"
#include "words/gui/main_screen.h"

namespace words {

// Sends each call of the core one of two ways, chosen by running_: straight to the window between
// runs, or, on the worker thread, to copies kept here and to posts the window carries out later.
// begin fills the copies before the worker starts. The memo's length is counted here because
// posted lines may not have been added yet.
void TRunPort::begin(common::RunWorker& worker) {
  worker_ = &worker;
  for (TOption which : {TOption::kAlphabetically, TOption::kByFrequency, TOption::kCsvFormat})
    options_[static_cast<int>(which)] = window_.option(which);
  memolines_ = window_.memolinecount();
  statusposted_ = false;
  running_ = true;
}

bool TRunPort::option(TOption which) const {
  return running_ ? options_[static_cast<int>(which)] : window_.option(which);
}

void TRunPort::setoption(TOption which, bool ticked) {
  if (running_)
    options_[static_cast<int>(which)] = ticked;
  else
    window_.setoption(which, ticked);
}

void TRunPort::addinputline(const std::string& name) {
  if (!running_) return window_.addinputline(name);
  worker_->post([this, name] { window_.addinputline(name); });
}

void TRunPort::showresultsname(const std::string& text) {
  if (!running_) return window_.showresultsname(text);
  // The window shows the whole name, which the run settled before it said so.
  worker_->post([this, name = window_.context().resultsname] { window_.showresultsfile(name); });
}

int TRunPort::memolinecount() const { return running_ ? memolines_ : window_.memolinecount(); }

void TRunPort::clearmemo() {
  if (!running_) return window_.clearmemo();
  memolines_ = 0;
  worker_->post([this] { window_.clearmemo(); });
}

void TRunPort::addmemoline(const std::string& text) {
  if (!running_) return window_.addmemoline(text);
  ++memolines_;
  worker_->post([this, text] { window_.addmemoline(text); });
}

void TRunPort::setstatus(const std::string& text) {
  if (!running_) return window_.setstatus(text);
  {
    const std::lock_guard<std::mutex> lock(statusmutex_);
    status_ = text;
  }
  // A post already under way will pick up the text just stored, so a burst of calls queues one
  // post, not one each.
  if (statusposted_.exchange(true)) return;
  worker_->post([this] {
    std::string latest;
    {
      const std::lock_guard<std::mutex> lock(statusmutex_);
      latest = status_;
      // Cleared under the lock that guards the text: a text stored after this read finds the flag
      // false and gets its own post, so the last one is shown.
      statusposted_ = false;
    }
    window_.setstatus(latest);
  });
}

bool TRunPort::confirm(const std::string& text, TButtons buttons) {
  if (!running_) return window_.confirm(text, buttons);
  // text can be captured by reference because the worker waits here for the answer.
  return worker_->ask([this, &text, buttons] { return window_.confirm(text, buttons); }, false);
}

void TRunPort::textread(int text, std::int64_t bytes) {
  if (running_) worker_->textread(text, bytes);
}

}  // namespace words
