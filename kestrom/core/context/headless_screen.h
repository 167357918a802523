// A screen port over plain fields, for the command line and the tests: check boxes start as the
// window's do, the memo is kept as lines (and echoed to a stream if asked), the log's error lines
// are also handed on as errors, questions take scripted answers.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/headless_screen.h"
#include "kestrom/core/context/screen.h"

namespace kestrom {

class HeadlessScreen : public common::THeadlessScreen<Screen> {
 public:
  HeadlessScreen();

  bool option(TOption which) const override { return options_[static_cast<int>(which)]; }
  void setoption(TOption which, bool ticked) override {
    options_[static_cast<int>(which)] = ticked;
  }
  void showresultsname(const std::string& name) override { resultslabel = name; }
  void logged(TMessageKind kind, const std::string& text) override;

  std::string resultslabel;

 protected:
  // An error the core logged, once its line is in the memo: the line's text after its tag, and
  // whether a message box told it just before (the core shows some errors both ways,
  // the box first). Nothing here.
  virtual void logerror(const std::string& reason, bool toldbybox);

 private:
  std::array<bool, kOptionCount> options_{};
};

}  // namespace kestrom
