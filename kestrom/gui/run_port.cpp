// The window's screen port, on the worker thread during a run.
#include "kestrom/gui/run_port.h"

#include "common/gui/run_worker.h"

namespace kestrom {

void TRunPort::begin(common::RunWorker& worker, std::vector<std::string> memo) {
  worker_ = &worker;
  options_.fill(false);
  for (TOption on : {TOption::kBasewrd1On, TOption::kBasewrd2On, TOption::kBasewrd3On})
    options_[static_cast<int>(on)] = true;
  memo_ = std::move(memo);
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

void TRunPort::showresultsname(const std::string& name) {
  if (!running_) return window_.showresultsname(name);
  worker_->post([this, name] { window_.showresultsname(name); });
}

int TRunPort::addprogressline(const std::string& text) {
  if (!running_) return window_.addprogressline(text);
  memo_.push_back(text);
  worker_->post([this, text] { window_.addprogressline(text); });
  return static_cast<int>(memo_.size()) - 1;
}

void TRunPort::replaceprogressline(int index, const std::string& text) {
  if (!running_) return window_.replaceprogressline(index, text);
  memo_.at(static_cast<std::size_t>(index)) = text;
  worker_->post([this, index, text] { window_.replaceprogressline(index, text); });
}

std::string TRunPort::progressline(int index) const {
  if (!running_) return window_.progressline(index);
  return index >= 0 && index < static_cast<int>(memo_.size())
             ? memo_[static_cast<std::size_t>(index)]
             : std::string();
}

void TRunPort::inform(const std::string& text) {
  if (!running_) return window_.inform(text);
  worker_->ask(
      [this, &text] {
        window_.inform(text);
        return true;
      },
      true);
}

bool TRunPort::confirm(const std::string& text, bool with_cancel) {
  if (!running_) return window_.confirm(text, with_cancel);
  // Cancelled, the run keeps what is there.
  return worker_->ask([this, &text, with_cancel] { return window_.confirm(text, with_cancel); },
                      false);
}

void TRunPort::textread(int text, std::int64_t bytes) {
  if (running_) worker_->textread(text, bytes);
}

}  // namespace kestrom
