// List sets: a folder of numbered base word files and supplementary lists with a manifest,
// set.json, that names them, their order, their kinds, their source and their licence. Sets are
// found by name in the folders of installed sets.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrom {

inline constexpr const char* kManifestName = "set.json";
inline constexpr const char* kDefaultListSet = "ngsl";

// A set that cannot be used; what() names the set and the file.
struct TListSetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TListSetFile {
  std::string file;   // in the set's folder
  std::string title;  // "NGSL 1-1000"
  std::string kind;   // supplementary lists: "names", "marginal", "abbreviations" or "other"
};

struct TListSet {
  std::string folder;  // ends in "/"
  std::string name, title, description, source, licence, attribution;
  std::vector<TListSetFile> lists;        // BASEWRD1.txt, BASEWRD2.txt, ... in order
  std::vector<TListSetFile> supplements;  // counted as known

  // The paths of the supplementary lists.
  std::vector<std::string> supplementpaths() const;
};

// Reads a manifest's text for the set in folder (ending in "/"). Throws TListSetError when the
// text is no manifest: not JSON, a field missing or of the wrong kind, a numbered list that is
// not BASEWRDn.txt in order, a supplementary list of an unknown kind, a file outside the folder.
TListSet parselistset(const std::string& folder, const std::string& text);
// Reads folder's set.json and checks that every file it names is there.
TListSet readlistset(const std::string& folder);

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
