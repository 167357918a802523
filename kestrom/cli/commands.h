// kestrom's commands: the run over texts ("Process Files"), "lists", and the two commands that
// edit base word files. Each adds its options to the command line and runs from what was parsed;
// main only dispatches.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "kestrom/core/lists/headword_list.h"
#include "kestrom/core/lists/move_copy.h"
#include "kestrom/core/report/exports.h"

namespace kestrom::cli {

// The options of a run over texts, as parsed. yes, no and quiet also serve the list commands.
struct TRunFlags {
  std::vector<std::string> files;
  std::string output;
  std::string dir;
  int lists = 3;
  const CLI::Option* listsoption = nullptr;  // -n, given when its count is not 0
  std::vector<int> off;
  bool noforms = false, nonumbers = false, noothers = false, batch = false;
  std::string sort = "alpha";
  std::string stopfile;
  bool update = false, zero = false, mark = false, overwrite = false;
  bool yes = false, no = false, quiet = false, noclobber = false;
  std::string encoding = "auto";
  TExportNames exports;
  std::vector<std::string> supplements;
  std::string names = "detect";
  std::string listset;
  bool nosupplement = false;

  // -q, or a report on standard output ("-"), which is then all that standard output carries.
  bool quietrun() const;
};

// Adds the run's options to app, whose parse fills flags.
void addrunoptions(CLI::App& app, TRunFlags& flags);
// The run over the texts; the exit status.
int runtexts(const TRunFlags& flags);

// The subcommand of "lists", as parsed: "copy SET DEST".
struct TListsFlags {
  CLI::App* copy = nullptr;
  std::string set;
  std::string dest;
};

// Adds "lists" and its "copy" to app.
CLI::App* addlistscommand(CLI::App& app, TListsFlags& flags);
// "kestrom lists": the installed sets, one a line, and the errors of those that cannot be read;
// "kestrom lists copy SET DEST": an editable copy of a set. The exit status.
int listscommand(const TListsFlags& flags);

// The options of move-copy and headwords, as parsed.
struct TListEditFlags {
  std::string dir;
  TMoveCopyOptions movecopy;
  bool greater = false, equal = false, less = false, replace = false;
  THeadwordOptions headwords;
  bool yes = false, no = false;
};

// Add "move-copy" and "headwords" to app; -q sets quiet.
CLI::App* addmovecopycommand(CLI::App& app, TListEditFlags& flags, bool& quiet);
CLI::App* addheadwordscommand(CLI::App& app, TListEditFlags& flags, bool& quiet);
// "move-copy" or "headwords" (movecopy false); the run's --yes and --no answer when the
// command's own do not. The exit status.
int editlists(const TListEditFlags& flags, bool movecopy, const TRunFlags& run);

}  // namespace kestrom::cli
