// The part of a command line's screen both programs share, over their headless screens: a box
// that tells is shown on stderr, and so is a question that no scripted answer (nor --yes or --no)
// answers; that one is then asked on the terminal, and answered Cancel when stdin is not one.
#pragma once

#include <string>

#include "common/cli_support.h"
#include "common/screen_port.h"

namespace common {

template <class Headless>
class TCliScreen : public Headless {
 public:
  bool confirm(const std::string& text, TButtons buttons) override {
    if (buttons != TButtons::kOkCancel || (this->answers.empty() && !this->everyanswer))
      showbox(text, buttons);
    return Headless::confirm(text, buttons);
  }

 protected:
  // Writes the box's text on stderr, as the program shows it.
  virtual void showbox(const std::string& text, TButtons buttons) = 0;

  bool ask(const std::string&, TButtons buttons) override {
    return askonterminal(buttons == TButtons::kOkCancel);
  }
};

}  // namespace common
