// Small pieces both command lines share: their start-up, the terminal question, the help text
// and starting the window.
#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace common {

// The start both command lines make: a write past the file size limit fails with a message
// instead of SIGXFSZ ending the program with its files half written, Ctrl-C and kill remove
// the files the command has not put in place (common/stop_signals.h), and --version prints
// "NAME VERSION", NAME being app's.
void startcommandline(CLI::App& app, const std::string& version);

// Once app holds its options and subcommands: gives it the help for the terminal (setuphelp);
// without arguments starts the window program named window, or, when it cannot start, prints the
// help to stderr and ends with status 2; parses the arguments, where an error ends with status 2
// (usageerror) and --help or --version with 0; then makes the terminal show the programs' texts
// (setupterminaltext). nullopt when the command goes on.
std::optional<int> parsecommandline(CLI::App& app, const std::string& window, int argc,
                                    char** argv);

// A usage error of program's command line (command: the program and its subcommand, as typed):
// "PROGRAM: message" and one line that points to the help, on stderr; the exit status, 2.
int usageerror(const std::string& command, const std::string& message);

// Asks OK or Cancel on the terminal; Cancel when stdin is not a terminal or gives no answer.
bool askonterminal(bool with_cancel);

// The columns of the terminal standard output goes to; 80 when it is not a terminal.
std::size_t terminalcolumns();

// text broken at blanks into lines of at most width characters (a longer word stands on a line
// of its own), every line but the first led by indent blanks; a line feed in text starts a new
// line. No line feed at the end.
std::string wraptext(const std::string& text, std::size_t width, std::size_t indent);

// Help text that fits the terminal: the descriptions of the program, its options and its
// subcommands wrapped to columns, each option's beside its name.
class HelpFormatter : public CLI::Formatter {
 public:
  explicit HelpFormatter(std::size_t columns);
  // The help; --help-all (mode All) leaves the footer out, since it shows what the footer points
  // to.
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;
  std::string make_option(const CLI::Option* opt, bool is_positional) const override;
  std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override;
  std::string make_subcommand(const CLI::App* sub) const override;
  std::string make_expanded(const CLI::App* sub) const override;
  std::string make_description(const CLI::App* app) const override;
  std::string make_footer(const CLI::App* app) const override;

 private:
  // name in the left column and description wrapped beside it.
  std::string entry(const std::string& name, const std::string& description) const;
  std::size_t columns_;
};

// Gives app and every subcommand of it a HelpFormatter for the terminal's width, and, when it has
// subcommands, --help-all, which also shows their options.
void setuphelp(CLI::App& app);

// Adds --yes and --no to app, which exclude each other: the answer to every OK/Cancel question,
// so that none is asked; returns both.
std::pair<CLI::Option*, CLI::Option*> addanswerflags(CLI::App& app, bool& yes, bool& no,
                                                     const std::string& yeshelp,
                                                     const std::string& nohelp);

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
