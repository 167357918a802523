// Small pieces both command lines share: the terminal question and starting the window.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace common {

// Asks OK or Cancel on the terminal; Cancel when stdin is not a terminal or gives no answer.
bool askonterminal(bool with_cancel);

// Adds --encoding to app: auto, utf-8 or windows-1252 into value; unicodesource says what makes
// auto choose UTF-8.
void addencodingoption(CLI::App& app, std::string& value, const std::string& unicodesource);

// Makes std::cout and std::cerr show the programs' Windows-1252 texts as the terminal expects
// them: in UTF-8, unless the locale names another single-byte character set, which then gets
// the bytes as they are.
void setupterminaltext();

// Replaces this process by the window program named window that lies beside the running
// binary; returns when there is none, or when there is no display to show it on (DISPLAY and
// WAYLAND_DISPLAY unset or empty, and no QT_QPA_PLATFORM that needs none), so that the caller
// prints its usage instead of a window aborting.
void execwindow(const std::string& window, char** argv);

}  // namespace common
