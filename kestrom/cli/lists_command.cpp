// kestrom lists: the installed list sets.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "common/filenames.h"
#include "kestrom/cli/commands.h"
#include "kestrom/core/lists/list_sets.h"

namespace kestrom::cli {

// The command takes no options, so nothing is bound here; main uses the returned pointer just to
// ask whether it was parsed.
CLI::App* addlistscommand(CLI::App& app) {
  return app.add_subcommand(
      "lists",
      "prints the installed list sets: name, number of lists, families, licence and title, "
      "and the folder each is read from");
}

int printlistsets() {
  std::vector<std::string> errors;
  // Errors are collected instead of ending the command, so one unreadable set does not hide the
  // others.
  const std::vector<TListSet> sets = installedlistsets(&errors);
  for (const std::string& error : errors) std::cerr << "kestrom: " << error << '\n';
  if (sets.empty()) {
    std::cerr << "kestrom: no list set installed (looked in";
    for (const std::string& folder : listsetfolders())
      std::cerr << ' ' << common::shownname(folder);
    std::cerr << ")\n";
    return 1;
  }
  std::printf("%-10s %5s %8s  %-16s %s\n", "NAME", "LISTS", "FAMILIES", "LICENCE", "TITLE");
  for (const TListSet& set : sets) {
    int families = 0;
    // Families are counted from the list files at this moment. The paths are plain concatenations,
    // so set.folder must end with a separator.
    for (const TListSetFile& list : set.lists) families += countfamilies(set.folder + list.file);
    std::string licence = set.licence;
    // Thirteen characters and three dots fill the column's 16 exactly: a licence of 20 characters
    // loses its last seven, and the title column stays aligned.
    if (licence.size() > 16) licence = licence.substr(0, 13) + "...";
    std::printf("%-10s %5zu %8d  %-16s %s\n", set.name.c_str(), set.lists.size(), families,
                licence.c_str(), set.title.c_str());
    std::string supplements;
    for (const TListSetFile& file : set.supplements)
      supplements += (supplements.empty() ? "" : ", ") + file.file + " (" + file.kind + ")";
    if (!supplements.empty()) std::printf("%-10s supplementary: %s\n", "", supplements.c_str());
    std::printf("%-10s %s\n", "", common::shownname(set.folder).c_str());
  }
  // One set that failed to read gives status 1 even though the table of the others was printed.
  return errors.empty() ? 0 : 1;
}

}  // namespace kestrom::cli
