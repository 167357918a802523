// Headless screen port of the counting program.
#include "words/core/headless_screen.h"

namespace words {

void HeadlessScreen::addmemoline(const std::string& text) {
  memo.push_back(text);
  if (echo) *echo << text << '\n' << std::flush;
}

bool HeadlessScreen::confirm(const std::string& text, TButtons buttons) {
  boxes.push_back(text);
  // Any box other than OK/Cancel returns here, true only for kOk, so it never uses up a scripted
  // answer that is queued for a later question.
  if (buttons != TButtons::kOkCancel) return buttons == TButtons::kOk;
  if (const std::optional<bool> answer = nextanswer()) return *answer;
  return ask(text);
}

bool HeadlessScreen::ask(const std::string&) { return false; }

}  // namespace words
