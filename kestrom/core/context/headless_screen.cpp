// Headless screen port.
#include "kestrom/core/context/headless_screen.h"

namespace kestrom {

// The memo echoed holds its last line open: the scan continues it.
HeadlessScreen::HeadlessScreen() : THeadlessScreen(true) {
  for (TOption o :
       {TOption::kBasewrd1On, TOption::kBasewrd2On, TOption::kBasewrd3On, TOption::kForms,
        TOption::kWriteNumbers, TOption::kListOthers, TOption::kSortByAlpha})
    setoption(o, true);
}

void HeadlessScreen::logged(TMessageKind kind, const std::string& text) {
  if (kind == TMessageKind::kError) logerror(text, lastlinetoldbybox());
}

void HeadlessScreen::logerror(const std::string&, bool) {}

}  // namespace kestrom
