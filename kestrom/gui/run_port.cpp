// The window's screen port, on the worker thread during a run.
#include "kestrom/gui/run_port.h"

#include <array>

namespace kestrom {

void TRunPort::begin(common::RunWorker& worker) {
  std::array<bool, kOptionCount> ticked{};
  for (TOption on : {TOption::kBasewrd1On, TOption::kBasewrd2On, TOption::kBasewrd3On})
    ticked[static_cast<int>(on)] = true;
  inputs_.clear();
  beginrun(worker, ticked);
}

std::vector<std::string> TRunPort::inputlines() const {
  return running() ? inputs_ : window_.inputlines();
}

void TRunPort::setinputlines(const std::vector<std::string>& lines) {
  if (!running()) return window_.setinputlines(lines);
  // The request's texts are the window's already; a line the run leaves out goes there too.
  const bool changed = !inputs_.empty() && inputs_ != lines;
  inputs_ = lines;
  if (changed) worker().post([this, lines] { window_.setinputlines(lines); });
}

void TRunPort::showresultsname(const std::string& name) {
  if (!running()) return window_.showresultsname(name);
  worker().post([this, name] { window_.showresultsname(name); });
}

}  // namespace kestrom
