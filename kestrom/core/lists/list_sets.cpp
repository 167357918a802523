// List sets: manifests and where installed sets are found.
#include "kestrom/core/lists/list_sets.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "common/filenames.h"
#include "common/textfile.h"
#include "kestrom/core/lists/base_file.h"
#include "kestrom/core/lists/base_lists.h"

namespace kestrom {

namespace {

using json = nlohmann::json;

std::string withslash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The set's name for messages: the folder's last part.
std::string setlabel(const std::string& folder) {
  std::string trimmed = folder;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  return common::namepart(trimmed);
}

[[noreturn]] void fail(const std::string& folder, const std::string& what) {
  throw TListSetError("list set " + setlabel(folder) + ": " + folder + kManifestName + ": " + what);
}

std::string textfield(const std::string& folder, const json& manifest, const char* key,
                      bool required) {
  const auto it = manifest.find(key);
  if (it == manifest.end()) {
    if (required) fail(folder, std::string("no \"") + key + "\"");
    return "";
  }
  if (!it->is_string()) fail(folder, std::string("\"") + key + "\" is not a text");
  return it->get<std::string>();
}

// A file name of the set: a plain name in its folder.
bool plainname(const std::string& file) {
  return !file.empty() && file.find('/') == std::string::npos && file != "." && file != "..";
}

std::vector<TListSetFile> files(const std::string& folder, const json& manifest, const char* key,
                                bool supplementary) {
  std::vector<TListSetFile> found;
  const auto it = manifest.find(key);
  if (it == manifest.end()) {
    if (!supplementary) fail(folder, std::string("no \"") + key + "\"");
    return found;
  }
  if (!it->is_array()) fail(folder, std::string("\"") + key + "\" is not a list");
  static const std::set<std::string> kinds = {"names", "marginal", "abbreviations", "other"};
  for (const json& entry : *it) {
    if (!entry.is_object()) fail(folder, std::string("an entry of \"") + key + "\" is no object");
    TListSetFile file;
    file.file = textfield(folder, entry, "file", true);
    file.title = textfield(folder, entry, "title", false);
    file.kind = textfield(folder, entry, "kind", supplementary);
    if (!plainname(file.file)) fail(folder, "\"" + file.file + "\" is not a file of the set");
    if (supplementary && !kinds.contains(file.kind))
      fail(folder, "\"" + file.file + "\" has the unknown kind \"" + file.kind +
                       "\" (names, marginal, abbreviations or other)");
    if (!supplementary) {
      // The numbered lists keep their file names, so that the folder serves as -d DIR too.
      const std::string expected = basewrdname(static_cast<int>(found.size()) + 1) + ".txt";
      if (file.file != expected)
        fail(folder, "list " + std::to_string(found.size() + 1) + " is \"" + file.file +
                         "\", not \"" + expected + "\"");
    }
    found.push_back(std::move(file));
  }
  if (!supplementary && found.empty()) fail(folder, "\"lists\" names no list");
  return found;
}

// The folder of the running program, ending in "/", or "" when it cannot be told.
std::string programfolder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  return common::folderpart(std::string(path, static_cast<std::size_t>(length)));
}

}  // namespace

std::vector<std::string> TListSet::supplementpaths() const {
  std::vector<std::string> paths;
  for (const TListSetFile& file : supplements) paths.push_back(folder + file.file);
  return paths;
}

TListSet parselistset(const std::string& folder, const std::string& text) {
  TListSet set;
  set.folder = withslash(folder);
  json manifest;
  try {
    manifest = json::parse(text);
  } catch (const json::parse_error& e) {
    fail(set.folder, std::string("not JSON (") + e.what() + ")");
  }
  if (!manifest.is_object()) fail(set.folder, "not a JSON object");
  set.name = textfield(set.folder, manifest, "name", true);
  set.title = textfield(set.folder, manifest, "title", true);
  set.description = textfield(set.folder, manifest, "description", false);
  set.source = textfield(set.folder, manifest, "source", false);
  set.licence = textfield(set.folder, manifest, "licence", true);
  set.attribution = textfield(set.folder, manifest, "attribution", false);
  set.lists = files(set.folder, manifest, "lists", false);
  set.supplements = files(set.folder, manifest, "supplements", true);
  return set;
}

TListSet readlistset(const std::string& folder) {
  const std::string path = withslash(folder) + kManifestName;
  std::ifstream in(path, std::ios::binary);
  if (!in && errno == ENOMEM) throw std::bad_alloc();
  if (!in) fail(withslash(folder), "missing or unreadable");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) fail(withslash(folder), "unreadable");
  TListSet set = parselistset(folder, text.str());
  for (const auto* group : {&set.lists, &set.supplements})
    for (const TListSetFile& file : *group)
      if (!common::fileexists(set.folder + file.file))
        throw TListSetError("list set " + setlabel(set.folder) + ": " + set.folder + file.file +
                            ": named in " + kManifestName + " but not there");
  return set;
}

std::vector<std::string> listsetfolders() {
  std::vector<std::string> folders;
  if (const char* env = std::getenv("KESTROM_LISTS"); env && *env) {
    std::istringstream parts(env);
    for (std::string part; std::getline(parts, part, ':');)
      if (!part.empty()) folders.push_back(withslash(part));
  }
  if (const std::string program = programfolder(); !program.empty())
    folders.push_back(
        std::filesystem::path(program + "../share/kestrom/lists/").lexically_normal().string());
  return folders;
}

std::optional<std::string> findlistset(const std::string& name) {
  if (!plainname(name)) return std::nullopt;
  for (const std::string& folder : listsetfolders()) {
    const std::string candidate = folder + name + "/";
    if (common::fileexists(candidate + kManifestName)) return candidate;
  }
  return std::nullopt;
}

std::vector<TListSet> installedlistsets(std::vector<std::string>* errors) {
  std::vector<TListSet> sets;
  std::set<std::string> seen;
  for (const std::string& folder : listsetfolders()) {
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
      if (entry.is_directory(error)) names.push_back(entry.path().filename().string());
    // A folder that cannot be read holds no sets, unless memory ran out in reading it.
    if (error == std::errc::not_enough_memory) throw std::bad_alloc();
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (seen.contains(name) || !common::fileexists(folder + name + "/" + kManifestName)) continue;
      seen.insert(name);
      try {
        sets.push_back(readlistset(folder + name + "/"));
      } catch (const TListSetError& e) {
        if (errors) errors->push_back(e.what());
      }
    }
  }
  std::sort(sets.begin(), sets.end(),
            [](const TListSet& a, const TListSet& b) { return a.name < b.name; });
  return sets;
}

int countfamilies(const std::string& path) {
  int families = 0;
  for (const std::string& line : common::readtext(path).lines)
    if (linekind(line) == TLineKind::kHeadword &&
        line.find_first_not_of(" \t\r") != std::string::npos)
      ++families;
  return families;
}

}  // namespace kestrom
