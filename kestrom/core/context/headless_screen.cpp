// Headless screen port.
#include "kestrom/core/context/headless_screen.h"

#include <utility>

namespace kestrom {

HeadlessScreen::HeadlessScreen() {
  for (TOption o :
       {TOption::kBasewrd1On, TOption::kBasewrd2On, TOption::kBasewrd3On, TOption::kForms,
        TOption::kWriteNumbers, TOption::kListOthers, TOption::kSortByAlpha})
    setoption(o, true);
}

int HeadlessScreen::addprogressline(const std::string& text) {
  memo.push_back(text);
  if (echo) {
    if (echopending_) *echo << '\n';
    *echo << text << std::flush;
    echopending_ = true;
  }
  lastlinetoldbybox_ = std::exchange(boxshown_, false);
  return static_cast<int>(memo.size()) - 1;
}

void HeadlessScreen::logged(TMessageKind kind, const std::string& text) {
  if (kind == TMessageKind::kError) logerror(text, lastlinetoldbybox_);
}

void HeadlessScreen::replaceprogressline(int index, const std::string& text) {
  std::string& line = memo.at(static_cast<std::size_t>(index));
  if (echo) {
    bool appends = index + 1 == static_cast<int>(memo.size()) && echopending_ &&
                   text.compare(0, line.size(), line) == 0;
    if (appends)
      *echo << text.substr(line.size()) << std::flush;
    else
      *echo << (echopending_ ? "\n" : "") << text << std::flush;
    echopending_ = true;
  }
  line = text;
}

std::string HeadlessScreen::progressline(int index) const {
  return index >= 0 && index < static_cast<int>(memo.size()) ? memo[static_cast<std::size_t>(index)]
                                                             : std::string();
}

void HeadlessScreen::finishecho() {
  if (echo && echopending_) *echo << '\n' << std::flush;
  echopending_ = false;
}

void HeadlessScreen::inform(const std::string& text) {
  boxes.push_back(text);
  boxshown_ = true;
}

bool HeadlessScreen::confirm(const std::string& text, bool with_cancel) {
  boxes.push_back(text);
  if (const std::optional<bool> answer = nextanswer()) return *answer;
  return ask(text, with_cancel);
}

bool HeadlessScreen::ask(const std::string&, bool) { return false; }

void HeadlessScreen::logerror(const std::string&, bool) {}

}  // namespace kestrom
