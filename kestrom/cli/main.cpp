// kestrom on the command line: one "Process Files" run over the files given, with the window's
// options as flags, and the commands "lists", "move-copy" and "headwords". Each command lives in
// a file of its own (commands.h); main parses and dispatches.

#include <CLI/CLI.hpp>
#include <new>
#include <optional>
#include <string>

#include "common/cli_support.h"
#include "common/out_of_memory.h"
#include "kestrom/cli/commands.h"
#include "kestrom/core/context/version.h"

KESTROM_OUT_OF_MEMORY_EXIT("kestrom");

int main(int argc, char** argv) try {
  using namespace kestrom::cli;
  CLI::App app{
      "kestrom: profiles texts against numbered base word lists (BASEWRD1.txt, ...).\n"
      "Without arguments it opens the main window; with files it runs \"Process Files\".",
      "kestrom"};
  common::startcommandline(app, kestrom::kVersion);

  TRunFlags run;
  addrunoptions(app, run);
  TListEditFlags edit;
  CLI::App* movecopy = addmovecopycommand(app, edit, run.quiet);
  TListsFlags listsflags;
  CLI::App* lists = addlistscommand(app, listsflags);
  CLI::App* headwords = addheadwordscommand(app, edit, run.quiet);
  app.footer(
      "\"kestrom SUBCOMMAND --help\" shows the options of a subcommand, --help-all those of "
      "every one.");

  if (const std::optional<int> status = common::parsecommandline(app, "kestrom-gui", argc, argv))
    return *status;
  if (lists->parsed()) return listscommand(listsflags);
  if (movecopy->parsed() || headwords->parsed()) return editlists(edit, movecopy->parsed(), run);
  return runtexts(run);
} catch (const std::bad_alloc&) {
  return common::outofmemory();
}
