// The part of a screen over plain fields that both programs share, for the command lines and the
// tests: the memo kept as lines (and echoed to a stream if asked), the texts of the message boxes,
// questions answered by script. Port is the program's screen port, a common::Screen.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/screen_port.h"
#include "common/scripted_answers.h"

namespace common {

template <class Port>
class THeadlessScreen : public Port, public ScriptedAnswers {
 public:
  int addprogressline(const std::string& text) override {
    memo.push_back(text);
    if (echo) {
      if (echopending_) *echo << '\n';
      *echo << text;
      if (!holdslines_) *echo << '\n';
      *echo << std::flush;
      echopending_ = holdslines_;
    }
    lastlinetoldbybox_ = std::exchange(boxshown_, false);
    return static_cast<int>(memo.size()) - 1;
  }
  // An echoed line still open that the new text continues is continued; any other replacement is
  // echoed as a line of its own.
  void replaceprogressline(int index, const std::string& text) override {
    std::string& line = memo.at(static_cast<std::size_t>(index));
    if (echo) {
      const bool appends = index + 1 == static_cast<int>(memo.size()) && echopending_ &&
                           text.compare(0, line.size(), line) == 0;
      if (appends)
        *echo << text.substr(line.size());
      else
        *echo << (echopending_ ? "\n" : "") << text;
      if (!holdslines_) *echo << '\n';
      *echo << std::flush;
      echopending_ = holdslines_;
    }
    line = text;
  }
  std::string progressline(int index) const override {
    return index >= 0 && index < static_cast<int>(memo.size())
               ? memo[static_cast<std::size_t>(index)]
               : std::string();
  }
  int progresslinecount() const override { return static_cast<int>(memo.size()); }
  void clearprogress() override { memo.clear(); }

  // Every box is noted; one that tells gives its button's answer, a question the next scripted
  // answer, else everyanswer, else ask().
  bool confirm(const std::string& text, TButtons buttons) override {
    boxes.push_back(text);
    if (!asks(buttons)) {
      boxshown_ = true;
      return buttons == TButtons::kOk;
    }
    if (const std::optional<bool> answer = nextanswer()) return *answer;
    return ask(text, buttons);
  }

  // Ends the last echoed line.
  void finishecho() {
    if (echo && echopending_) *echo << '\n' << std::flush;
    echopending_ = false;
  }

  std::vector<std::string> memo;
  std::vector<std::string> boxes;  // texts of every message box shown
  std::ostream* echo = nullptr;    // memo lines are written here as they come

 protected:
  // holdslines: an echoed line is ended only when the next one comes (or finishecho), so that a
  // continuation of it goes on the same line; else each line is ended at once.
  explicit THeadlessScreen(bool holdslines) : holdslines_(holdslines) {}

  // The answer to a question when neither a scripted answer nor everyanswer is there: Cancel.
  virtual bool ask(const std::string& /*text*/, TButtons /*buttons*/) { return false; }
  // Whether a box with one button was the last thing shown before the last memo line.
  bool lastlinetoldbybox() const { return lastlinetoldbybox_; }

 private:
  bool holdslines_;
  bool echopending_ = false;
  bool boxshown_ = false;           // the last thing shown was a box with one button
  bool lastlinetoldbybox_ = false;  // such a box came just before the last memo line
};

}  // namespace common
