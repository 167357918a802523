// kestrom lists: the installed list sets, and editable copies of them.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "kestrom/cli/commands.h"
#include "kestrom/core/lists/list_sets.h"

namespace kestrom::cli {

namespace {

// printf's format filled in, to go through std::cout, which shows the Windows-1252 of the shown
// texts as the terminal wants it.
template <typename... Values>
std::string formatted(const char* format, Values... values) {
  // With a null buffer and size 0, snprintf writes nothing and returns the length the text needs.
  // The values go through C varargs, so strings must be passed as c_str(), never as std::string.
  const int size = std::snprintf(nullptr, 0, format, values...);
  // One character more than the text, because snprintf also writes a terminating zero. For "%5zu"
  // with 25 the length is 5, the buffer 6, and pop_back takes the zero off again.
  std::string line(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(line.data(), line.size(), format, values...);
  line.pop_back();
  return line;
}

// How a set was measured: the corpus and what counts as known, then a line per genre.
void printquality(const TListSetQuality& quality) {
  // As wide as the "%-10s" name column of the table in printlistsets, so the details line up under
  // the second column.
  const std::string indent(10, ' ');
  std::cout << indent << " measured on: " << common::showntext(quality.corpus) << '\n';
  if (!quality.measure.empty())
    std::cout << indent << " known: " << common::showntext(quality.measure) << '\n';
  // List numbers start at 1, which leaves 0 free to mean that no list reaches the share: 0 gives
  // "not reached", 4 gives "at list 4".
  const auto reach = [](int list) {
    return list == 0 ? std::string("not reached") : "at list " + std::to_string(list);
  };
  for (const TListSetGenre& genre : quality.genres)
    std::cout << indent << " measured: " << common::showntext(genre.genre) << ' ' << genre.texts
              << (genre.texts == 1 ? " text, " : " texts, ") << genre.tokens << " tokens: 95 % "
              << reach(genre.reach95) << ", 98 % " << reach(genre.reach98) << '\n';
}

// Prints a table row per set with its detail lines below. A set that cannot be read does not hide
// the others: its error goes to standard error, the rest is still listed, and the status at the
// end is 1.
int printlistsets() {
  std::vector<std::string> errors;
  const std::vector<TListSet> sets = installedlistsets(&errors);
  for (const std::string& error : errors) std::cerr << "kestrom: " << error << '\n';
  // With nothing to list, the folders searched are named, so the user can see where a set would
  // have to be put.
  if (sets.empty()) {
    std::cerr << "kestrom: no list set installed (looked in";
    for (const std::string& folder : listsetfolders())
      std::cerr << ' ' << common::shownname(folder);
    std::cerr << ")\n";
    return 1;
  }
  std::cout << formatted("%-10s %5s %8s  %-16s %s\n", "NAME", "LISTS", "FAMILIES", "LICENCE",
                         "TITLE");
  for (const TListSet& set : sets) {
    int families = 0;
    // The folder and the file name are joined without a separator, so set.folder must end in a
    // slash. The total covers the numbered lists; the supplementary lists are not added.
    for (const TListSetFile& list : set.lists) families += countfamilies(set.folder + list.file);
    std::string licence = common::showntext(set.licence);
    // Keeps the licence within its 16-character column: a text of 20 becomes its first 13
    // characters and three dots, while one of exactly 16 stays whole. Cutting by bytes splits no
    // character, since the shown text is Windows-1252.
    if (licence.size() > 16) licence = licence.substr(0, 13) + "...";
    std::cout << formatted("%-10s %5zu %8d  %-16s %s\n", common::showntext(set.name).c_str(),
                           set.lists.size(), families, licence.c_str(),
                           common::showntext(set.title).c_str());
    // Joined as "names.txt (kind), other.txt (kind)"; the separator is put before each entry but
    // the first.
    std::string supplements;
    for (const TListSetFile& file : set.supplements)
      supplements += (supplements.empty() ? "" : ", ") + common::shownname(file.file) + " (" +
                     common::showntext(file.kind) + ")";
    if (!supplements.empty())
      std::cout << std::string(10, ' ') << " supplementary: " << supplements << '\n';
    std::cout << std::string(10, ' ') << ' ' << common::shownname(set.folder) << '\n';
    if (!set.classes.empty())
      std::cout << std::string(10, ' ') << " class file: " << common::shownname(set.classes)
                << '\n';
    // quality is optional, and a set without it simply gets no measurement lines.
    if (set.quality) printquality(*set.quality);
  }
  return errors.empty() ? 0 : 1;
}

// The folder of the set SET names: an installed set by name, or a folder with a set.json (a name
// with a "/" is always a folder).
std::optional<std::string> setfolder(const std::string& set) {
  // An installed set goes before a folder of the same name in the current directory; writing
  // "./NAME" skips this lookup and reaches the folder. A name that is not installed falls through
  // to the folder test.
  if (set.find('/') == std::string::npos)
    if (const std::optional<std::string> found = findlistset(set)) return found;
  // The slash is needed because the manifest's name is appended directly: "mine" gives "mine/" and
  // "mine/" stays as it is.
  const std::string folder = set.ends_with('/') ? set : set + "/";
  struct stat st;
  // Only asks whether an entry of that name exists. lstat does not follow links, so a symbolic
  // link counts by itself, whatever it points to; the contents are not looked at here.
  if (::lstat((folder + kManifestName).c_str(), &st) == 0) return folder;
  return std::nullopt;
}

// Finds the source, leaves the copying to copylistset and reports the result. Returns 0 only after
// the copy was made, and 1 when the set is unknown or either kind of error is thrown.
int copyset(const TListsFlags& flags) {
  const std::optional<std::string> source = setfolder(flags.set);
  if (!source) {
    std::cerr << "kestrom: no list set \"" << common::showntext(flags.set)
              << "\" is installed, nor a folder " << common::shownname(flags.set)
              << " with a set.json (\"kestrom lists\" shows the sets)\n";
    return 1;
  }
  try {
    std::vector<std::string> leftout;
    // leftout is filled during the copy. The folder and name printed below come from the set
    // returned, not from the arguments typed.
    const TListSet copy = copylistset(*source, flags.dest, leftout);
    std::cout << "Copied the list set " << common::showntext(flags.set) << " to "
              << common::shownname(copy.folder) << " as the editable set "
              << common::showntext(copy.name) << '\n';
    for (const std::string& name : leftout)
      std::cout << "Left out " << common::shownname(name)
                << ": not a file the set names, nor a regular file\n";
    std::cout << "Its lists change with: kestrom -d " << common::shownname(copy.folder)
              << " --update TEXT..., move-copy -d " << common::shownname(copy.folder)
              << " and headwords -d " << common::shownname(copy.folder) << '\n';
    return 0;
  } catch (const TListSetError& e) {
    std::cerr << "kestrom: " << e.what() << '\n';
  } catch (const common::IoError& e) {
    std::cerr << "kestrom: " << e.what() << '\n';
  }
  // Reached only from the two catch blocks, as the successful path has returned already.
  return 1;
}

}  // namespace

CLI::App* addlistscommand(CLI::App& app, TListsFlags& flags) {
  CLI::App* lists = app.add_subcommand(
      "lists",
      "prints the installed list sets: name, number of lists, families, licence and title, "
      "and the folder each is read from, its class file and how it was measured (the "
      "corpus, and per genre the lists that reach 95 % and 98 %). A list set is read-only: "
      "--update, move-copy and "
      "headwords leave it as it is; \"lists copy\" makes a copy they change");
  // At most one subcommand and none required, so that "kestrom lists" alone prints the table.
  lists->require_subcommand(0, 1);
  // The pointer is kept in flags because listscommand later asks it whether "copy" was given; this
  // function must therefore have run before listscommand.
  flags.copy = lists->add_subcommand(
      "copy",
      "copies the list set SET (an installed set's name, or a folder with a set.json) into "
      "DEST, a new or empty folder: its lists, its supplementary lists, its class file and its "
      "licence, and a "
      "set.json that marks the copy editable (\"editable\": true). The copy is a list set that "
      "-d DEST reads, and that --update, move-copy and headwords change");
  // SET and DEST are demanded only when "copy" itself is used; a plain "kestrom lists" is not
  // stopped by them.
  flags.copy->add_option("SET", flags.set, "the set to copy")->required();
  flags.copy->add_option("DEST", flags.dest, "the folder of the copy")->required();
  return lists;
}

int listscommand(const TListsFlags& flags) {
  return flags.copy->parsed() ? copyset(flags) : printlistsets();
}

}  // namespace kestrom::cli
