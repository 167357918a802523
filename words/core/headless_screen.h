// A screen port over plain fields, for the command line and the tests: check boxes start as the
// window's do, the memo is kept as lines (and echoed to a stream if asked), questions take
// scripted answers.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/headless_screen.h"
#include "words/core/screen.h"

namespace words {

class HeadlessScreen : public common::THeadlessScreen<Screen> {
 public:
  // The memo is echoed a whole line at a time.
  HeadlessScreen() : THeadlessScreen(false) {}

  bool option(TOption which) const override { return options_[static_cast<int>(which)]; }
  void setoption(TOption which, bool ticked) override {
    options_[static_cast<int>(which)] = ticked;
  }
  void addinputline(const std::string& name) override { inputlines.push_back(name); }
  void showresultsname(const std::string& text) override { resultslabel = text; }
  void setstatus(const std::string& text) override { statuses.push_back(text); }

  std::vector<std::string> inputlines;
  std::string resultslabel;
  std::vector<std::string> statuses;  // every status text set, in order

 private:
  // "By Frequency" is ticked at start, the other two are not.
  std::array<bool, kOptionCount> options_{false, true, false};
};

}  // namespace words
