// File name helpers over POSIX calls.
#include "common/filenames.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace common {

// Answers questions about paths by splitting strings at the last "/" and by asking the system
// through stat, lstat and readdir. Lookups without regard to case try the exact name first, and
// only then read the folder and pick from the sorted entries. Questions about sameness go by
// device and inode, so different spellings of one path agree. Folder arguments of the lookups are
// joined to names by plain concatenation, so a non-empty one must end in "/"; an empty one means
// the current directory.
bool fileexists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string folderpart(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string namepart(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only the name part is searched, so a "." in a folder's name is left alone: "a.d/b.c.txt" with
// ".out" gives "a.d/b.c.out", and "a.d/b" gives "a.d/b.out".
std::string changeextension(const std::string& path, const std::string& ext) {
  std::string folder = folderpart(path);
  std::string name = namepart(path);
  auto dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return folder + name + ext;
}

std::string infixdots(const std::string& path, const std::string& infix) {
  std::string result = folderpart(path);
  for (char c : namepart(path)) {
    if (c == '.')
      result += infix;
    else
      result += c;
  }
  return result;
}

namespace {
std::atomic<std::uint64_t> scans{0};
}  // namespace

std::uint64_t folderscans() { return scans.load(); }

std::vector<std::string> listprefixnocase(const std::string& folder, const std::string& prefix) {
  // Counted before the folder is opened, so a folder that cannot be read counts too.
  ++scans;
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  // A folder that cannot be read has no such names; memory to read it with is another matter.
  if (dir == nullptr && errno == ENOMEM) throw std::bad_alloc();
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (name.size() >= prefix.size() &&
        ::strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) == 0)
      names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order; sorting by bytes makes the match findnocase picks repeatable, with
  // "LIST" before "list".
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> findnocase(const std::string& folder, const std::string& name) {
  if (fileexists(folder + name)) return name;
  // The name serves as the prefix, so equal length turns a prefix match into a whole-name match.
  for (const std::string& candidate : listprefixnocase(folder, name))
    if (candidate.size() == name.size() && fileexists(folder + candidate)) return candidate;
  return std::nullopt;
}

std::string resolvenocase(const std::string& folder, const std::string& name) {
  auto found = findnocase(folder, name);
  return folder + (found ? *found : name);
}

bool isnamenocasein(const std::string& path, const std::string& folder, const std::string& name) {
  const std::string file = namepart(linktarget(path));
  // strncasecmp looks at no more than name.size() characters, so without the size test
  // "classes.old" would match "classes".
  if (file.size() != name.size() || ::strncasecmp(file.c_str(), name.c_str(), name.size()) != 0)
    return false;
  const std::string in = folderpart(linktarget(path));
  return samefile(in.empty() ? "." : in, folder.empty() ? "." : folder);
}

// Nothing is normalised: "./x" keeps its "./", and links stay unresolved.
std::string absolutepath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return currentdir() + path;
}

std::string currentdir() {
  char buf[PATH_MAX];
  std::string dir = ::getcwd(buf, sizeof buf) ? buf : ".";
  // The root is already "/", so it gains no second slash; when getcwd fails the result is "./".
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

bool samefile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool samedestination(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa, sb;
  const bool hasa = ::stat(a.c_str(), &sa) == 0;
  const bool hasb = ::stat(b.c_str(), &sb) == 0;
  // When just one of the two exists they cannot be the same file, so the names are compared only
  // when both are missing.
  if (hasa || hasb) return hasa && hasb && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  const std::string fa = folderpart(a);
  const std::string fb = folderpart(b);
  return namepart(a) == namepart(b) && samefile(fa.empty() ? "." : fa, fb.empty() ? "." : fb);
}

namespace {
std::optional<std::pair<unsigned long long, unsigned long long>> fileid(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::pair<unsigned long long, unsigned long long>{st.st_dev, st.st_ino};
}
}  // namespace

void TFileSet::add(const std::string& path) {
  if (const auto id = fileid(path)) {
    // Inserting at the lower bound keeps ids_ sorted and free of duplicates, which the binary
    // search in contains relies on.
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), *id);
    if (at == ids_.end() || *at != *id) ids_.insert(at, *id);
  }
}

bool TFileSet::contains(const std::string& path) const {
  const auto id = fileid(path);
  return id && std::binary_search(ids_.begin(), ids_.end(), *id);
}

std::string linktarget(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    std::string target = real;
    std::free(real);
    return target;
  }
  // A dangling link: the name it finally leads to, which writing through it makes. The links
  // are followed by hand, each relative one from its own folder, as the system would.
  std::string at = path;
  // The limit on hops ends a loop of links, and path is then returned unchanged.
  for (int hops = 0; hops < 40; ++hops) {
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string next(PATH_MAX, '\0');
    const ssize_t len = ::readlink(at.c_str(), next.data(), next.size());
    if (len <= 0) return path;
    // readlink writes no terminating zero, so its returned length marks where the target ends.
    next.resize(static_cast<std::size_t>(len));
    at = next[0] == '/' ? next : folderpart(at) + next;
  }
  return path;
}

void syncfolder(const std::string& path) {
  const std::string folder = folderpart(path);
  // Only the folder part of path is used, so the name after the last "/" need not exist.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void removeifexists(const std::string& path) { std::remove(path.c_str()); }

}  // namespace common
