// A screen port over plain fields, for the command line and the tests: check boxes start as the
// window's do, the memo is kept as lines (and echoed to a stream if asked), the log's error lines
// are also handed on as errors, questions take scripted answers.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "common/scripted_answers.h"
#include "kestrom/core/context/screen.h"

namespace kestrom {

class HeadlessScreen : public Screen, public common::ScriptedAnswers {
 public:
  HeadlessScreen();

  bool option(TOption which) const override { return options_[static_cast<int>(which)]; }
  void setoption(TOption which, bool ticked) override {
    options_[static_cast<int>(which)] = ticked;
  }
  void showresultsname(const std::string& name) override { resultslabel = name; }
  int addprogressline(const std::string& text) override;
  void replaceprogressline(int index, const std::string& text) override;
  std::string progressline(int index) const override;
  void logged(TMessageKind kind, const std::string& text) override;
  void inform(const std::string& text) override;
  bool confirm(const std::string& text, bool with_cancel) override;

  // Ends the last echoed line.
  void finishecho();

  std::string resultslabel;
  std::vector<std::string> memo;
  std::vector<std::string> boxes;  // texts of every message box shown
  std::ostream* echo = nullptr;    // memo lines are written here as they come

 protected:
  // The answer to a question when neither a scripted answer nor everyanswer is there; Cancel.
  virtual bool ask(const std::string& text, bool with_cancel);
  // An error the core logged, once its line is in the memo: the line's text after its tag, and
  // whether a message box told it just before (the core shows some errors both ways,
  // the box first). Nothing here.
  virtual void logerror(const std::string& reason, bool toldbybox);

 private:
  std::array<bool, kOptionCount> options_{};
  bool echopending_ = false;
  bool boxshown_ = false;           // the last thing shown was a message box
  bool lastlinetoldbybox_ = false;  // a message box came just before the last memo line
};

}  // namespace kestrom
