// List sets: a folder of numbered base word files and supplementary lists with a manifest,
// set.json, that names them, their order, their kinds, their source and their licence. Sets are
// found by name in the folders of installed sets.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrom {

inline constexpr const char* kManifestName = "set.json";
// The graded set: only graded levels tell where 95 % and 98 % of a text are reached.
inline constexpr const char* kDefaultListSet = "open-25";
// A manifest is read whole, up to this size; a larger one is refused.
inline constexpr std::size_t kManifestLimit = 1 << 20;

// A set that cannot be used; what() names the set and the file, shown as the programs show names
// (common::shownname), as is any text of the manifest it quotes.
struct TListSetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TListSetFile {
  std::string file;   // in the set's folder
  std::string title;  // "NGSL 1-1000"
  std::string kind;   // supplementary lists: "names", "marginal", "abbreviations" or "other"
};

// How a set reaches one genre of the corpus it was measured on: the first list with which 95 %
// and 98 % of its tokens are known, 0 when none does.
struct TListSetGenre {
  std::string genre;  // "all" for the whole corpus
  long long texts = 0, tokens = 0;
  int reach95 = 0, reach98 = 0;
};

// How a set was measured ("quality" in its manifest).
struct TListSetQuality {
  std::string corpus;   // one line: the texts measured
  std::string measure;  // one line: what counts as known; may be empty
  std::vector<TListSetGenre> genres;
};

struct TListSet {
  std::string folder;  // ends in "/"
  std::string name, title, description, source, licence, attribution;
  std::vector<TListSetFile> lists;        // BASEWRD1.txt, BASEWRD2.txt, ... in order
  std::vector<TListSetFile> supplements;  // counted as known
  // "editable": true, which a copy made by copylistset has: the list-editing commands may change
  // its lists. Every other set is read-only to them.
  bool editable = false;
  // The set's class file ("classes"), a file of its folder; "" when it has none.
  std::string classes;
  std::optional<TListSetQuality> quality;

  // The path of the set's class file, "" when it has none.
  std::string classespath() const { return classes.empty() ? "" : folder + classes; }
  // The paths of the supplementary lists.
  std::vector<std::string> supplementpaths() const;
};

// Reads a manifest's text for the set in folder (ending in "/"). Throws TListSetError when the
// text is no manifest: not JSON, a field missing or of the wrong kind, a numbered list that is
// not BASEWRDn.txt in order, a supplementary list of an unknown kind, a file that is not a plain
// name in the folder, "editable" that is not true or false, "classes" that is not a plain name,
// a "quality" that is not an object of one-line texts and genres of whole numbers.
TListSet parselistset(const std::string& folder, const std::string& text);
// Reads folder's set.json and checks that every file it names is a regular file of the folder.
// The manifest is opened with the input rules of common::openinput (a FIFO or a device is
// refused without waiting) and may be at most kManifestLimit bytes; a file it names must not be
// a symbolic link, a folder or anything but a regular file ("... names BASEWRD1.txt, which is a
// symbolic link, not a file of the set"). Throws TListSetError.
TListSet readlistset(const std::string& folder);

// Why the commands that edit lists (an update after a run, move-copy, headwords) must leave the
// lists of folder ("" for the current one) alone: folder holds a set.json and the set is not
// editable, or cannot be read. Empty when they may change them.
std::string editrefusal(const std::string& folder);

// Copies the set in source into dest, a folder that is made when missing and must be empty
// otherwise: the files its manifest names (its class file among them), and the other regular files
// beside them (the licence), byte for byte; then a set.json with the name of dest's folder and
// "editable": true. A symbolic link, a folder or another entry of source that the manifest does not
// name is left out, its name added to leftout. Nothing of dest stays when the copy fails. Throws
// TListSetError (the set, or dest that is not an empty folder) or common::IoError.
TListSet copylistset(const std::string& source, const std::string& dest,
                     std::vector<std::string>& leftout);

// The folders that hold installed sets, in the order searched: $KESTROM_LISTS (folders separated
// by ":"), then share/kestrom/lists beside the program's own folder (installed, or in the build
// tree).
std::vector<std::string> listsetfolders();
// The folder of the set called name in the folders searched, or nothing.
std::optional<std::string> findlistset(const std::string& name);
// Every set found, each name once (the first found), in name order; a set whose manifest cannot
// be read is left out and its error added to errors.
std::vector<TListSet> installedlistsets(std::vector<std::string>* errors = nullptr);

// The headwords of a base word file: its lines that are neither blank, indented nor comments.
int countfamilies(const std::string& path);

}  // namespace kestrom
