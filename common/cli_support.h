// Small pieces both command lines share: the terminal question and starting the window.
#pragma once

#include <string>

namespace common {

// Asks OK or Cancel on the terminal; Cancel when stdin is not a terminal or gives no answer.
bool askonterminal(bool with_cancel);

// Replaces this process by the window program named window that lies beside the running
// binary; returns only when there is none.
void execwindow(const std::string& window, char** argv);

}  // namespace common
