// A screen port over plain fields, for the command line and the tests: check boxes start as the
// window's do, the memo is kept as lines (and echoed to a stream if asked), questions take
// scripted answers.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "common/scripted_answers.h"
#include "words/core/screen.h"

namespace words {

class HeadlessScreen : public Screen, public common::ScriptedAnswers {
 public:
  bool option(TOption which) const override { return options_[static_cast<int>(which)]; }
  void setoption(TOption which, bool ticked) override {
    options_[static_cast<int>(which)] = ticked;
  }
  void addinputline(const std::string& name) override { inputlines.push_back(name); }
  void showresultsname(const std::string& text) override { resultslabel = text; }
  int memolinecount() const override { return static_cast<int>(memo.size()); }
  void clearmemo() override { memo.clear(); }
  void addmemoline(const std::string& text) override;
  void setstatus(const std::string& text) override { statuses.push_back(text); }
  // One-button boxes take their only answer; an OK/Cancel question takes the next scripted
  // answer, else everyanswer, else ask().
  bool confirm(const std::string& text, TButtons buttons) override;

  std::vector<std::string> inputlines;
  std::string resultslabel;
  std::vector<std::string> memo;
  std::vector<std::string> statuses;  // every status text set, in order
  std::vector<std::string> boxes;     // texts of every message box shown
  std::ostream* echo = nullptr;       // memo lines are written here as they come

 protected:
  // The answer to a question when neither a scripted answer nor everyanswer is there: Cancel.
  virtual bool ask(const std::string& text);

 private:
  // "By Frequency" is ticked at start, the other two are not.
  std::array<bool, 3> options_{false, true, false};
};

}  // namespace words
