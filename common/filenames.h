// File names: existence, lookup without regard to letter case, extensions and name infixes.
// The path separator is "/".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace common {

// True when path names an existing entry that is not a directory.
bool fileexists(const std::string& path);

// Splits at the last "/": the folder part keeps its trailing "/" ("" when there is none).
std::string folderpart(const std::string& path);
std::string namepart(const std::string& path);

// Replaces the extension of the file-name part (from its last "." on) by ext, or appends ext
// when the file name has no ".". ext includes its leading ".".
std::string changeextension(const std::string& path, const std::string& ext);

// Replaces every "." of the file-name part (not of the folder part) by infix.
std::string infixdots(const std::string& path, const std::string& infix);

// Finds the entry of folder whose name equals name without regard to ASCII letter case.
// An exact match is preferred; otherwise the first match in name order. Returns the name as it
// is on disk (without the folder), or nothing.
std::optional<std::string> findnocase(const std::string& folder, const std::string& name);

// The full path of an existing file folder + name, matched without regard to letter case, or
// folder + name itself when no such file exists.
std::string resolvenocase(const std::string& folder, const std::string& name);

// Names of the entries of folder (files and folders alike) that begin with prefix, without
// regard to ASCII letter case, in name order. Nothing when the folder cannot be read.
std::vector<std::string> listprefixnocase(const std::string& folder, const std::string& prefix);

// How many times the process has read a folder's entries in listprefixnocase (and so in
// findnocase and resolvenocase when the name is not there as written): a cost that grows with
// the folder, which a test can count.
std::uint64_t folderscans();

// Whether path is the file name (a plain name) of folder as lookups without regard to letter
// case find it there, whether or not it exists: the place a start-up file such as the class
// file is read from.
bool isnamenocasein(const std::string& path, const std::string& folder, const std::string& name);

// path made absolute: the current directory before a relative one.
std::string absolutepath(const std::string& path);

// The current directory of the process, ending in "/".
std::string currentdir();

// Whether a and b name one file (the same device and inode), whatever the names; false when
// either does not exist.
bool samefile(const std::string& a, const std::string& b);

// Whether a and b name one place to write: the same file when either exists, else the same name
// in the same folder (by the folder's identity, so "./x" and "x" are one).
bool samedestination(const std::string& a, const std::string& b);

// A set of files by identity (device and inode), for asking whether a name is one of them.
class TFileSet {
 public:
  // Adds the file path names; a path that does not exist adds nothing.
  void add(const std::string& path);
  bool contains(const std::string& path) const;
  void clear() { ids_.clear(); }

 private:
  std::vector<std::pair<unsigned long long, unsigned long long>> ids_;  // sorted
};

// The file a symbolic link path finally points to, as a path: for a dangling link, the name its
// last link names, which does not exist yet; path itself when it is no link (or links in a
// loop).
std::string linktarget(const std::string& path);

// Flushes the entries of the folder that holds path (a file renamed or created there) to the
// disk; reports nothing, as some file systems cannot.
void syncfolder(const std::string& path);

// Deletes a file if it exists; reports nothing.
void removeifexists(const std::string& path);

}  // namespace common
