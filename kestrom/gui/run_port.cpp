// The window's screen port, on the worker thread during a run.
#include "kestrom/gui/run_port.h"

#include <array>

namespace kestrom {

void TRunPort::begin(common::RunWorker& worker) {
  std::array<bool, kOptionCount> ticked{};
  for (TOption on : {TOption::kBasewrd1On, TOption::kBasewrd2On, TOption::kBasewrd3On})
    ticked[static_cast<int>(on)] = true;
  beginrun(worker, ticked);
}

void TRunPort::showresultsname(const std::string& name) {
  if (!running()) return window_.showresultsname(name);
  worker().post([this, name] { window_.showresultsname(name); });
}

}  // namespace kestrom
