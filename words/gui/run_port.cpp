// The words window's screen port, on the worker thread during a run.
#include "words/gui/run_port.h"

#include <array>

#include "words/gui/main_screen.h"

namespace words {

TRunPort::TRunPort(TForm1& window) : TRunPortBase(window), form_(window) {}

void TRunPort::begin(common::RunWorker& worker) {
  std::array<bool, kOptionCount> ticked{};
  for (TOption which : {TOption::kAlphabetically, TOption::kByFrequency, TOption::kCsvFormat})
    ticked[static_cast<int>(which)] = window_.option(which);
  statusposted_ = false;
  beginrun(worker, ticked);
}

void TRunPort::addinputline(const std::string& name) {
  if (!running()) return window_.addinputline(name);
  worker().post([this, name] { window_.addinputline(name); });
}

void TRunPort::showresultsname(const std::string& text) {
  if (!running()) return window_.showresultsname(text);
  // The window shows the whole name, which the run settled before it said so.
  worker().post([this, name = form_.context().resultsname] { form_.showresultsfile(name); });
}

void TRunPort::setstatus(const std::string& text) {
  if (!running()) return window_.setstatus(text);
  {
    const std::lock_guard<std::mutex> lock(statusmutex_);
    status_ = text;
  }
  if (statusposted_.exchange(true)) return;
  worker().post([this] {
    std::string latest;
    {
      const std::lock_guard<std::mutex> lock(statusmutex_);
      latest = status_;
      statusposted_ = false;
    }
    window_.setstatus(latest);
  });
}

}  // namespace words
