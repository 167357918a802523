// List sets: manifests and where installed sets are found.
#include "kestrom/core/lists/list_sets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <utility>

#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "kestrom/core/lists/base_file.h"
#include "kestrom/core/lists/base_lists.h"

namespace kestrom {

namespace {

using json = nlohmann::json;

// Paths here are built by joining a folder and a file name directly, so a folder needs its slash
// first. An empty folder stays empty and does not become the root: "" gives "", "sets" gives
// "sets/", and "sets/" is unchanged.
std::string withslash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The set's name for messages: the folder's last part.
std::string setlabel(const std::string& folder) {
  // The end slashes go first so that a name is left at the end: "/a/open-25/" is cut to
  // "/a/open-25". The size test keeps "/" itself whole.
  std::string trimmed = folder;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  return common::namepart(trimmed);
}

// what quotes the manifest's texts escaped already.
[[noreturn]] void fail(const std::string& folder, const std::string& what) {
  // folder must already end in "/", since the manifest's name is joined straight to it. Because
  // this never returns, callers use an iterator or a value right after the check that calls it.
  throw TListSetError("list set " + common::showntext(setlabel(folder)) + ": " +
                      common::shownname(folder + kManifestName) + ": " + what);
}

// A text of the manifest quoted in a message.
std::string quotedtext(const std::string& text) {
  std::string quoted = "\"";
  quoted += common::showntext(text);
  quoted += '"';
  return quoted;
}

// A missing optional field and an empty one both come back as "". required asks only that the key
// is there, so a required text may still be empty. A JSON null is not a text and is refused.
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

// A file name of the set: a plain name in its folder (a NUL would end the name the system sees
// before the name checked).
bool plainname(const std::string& file) {
  // The explicit length 2 keeps the NUL in the set of characters searched for; built from the
  // literal alone, the string would end before it. "." and ".." hold no slash but name folders, so
  // they are refused by themselves.
  return !file.empty() && file.find_first_of(std::string("/\0", 2)) == std::string::npos &&
         file != "." && file != "..";
}

// supplementary switches three rules: the key may be missing, every entry needs a known kind, and
// the file names are free. A numbered list may carry a kind too, which is kept unchecked.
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
    if (!plainname(file.file)) fail(folder, quotedtext(file.file) + " is not a file of the set");
    if (supplementary && !kinds.contains(file.kind))
      fail(folder, quotedtext(file.file) + " has the unknown kind " + quotedtext(file.kind) +
                       " (names, marginal, abbreviations or other)");
    if (!supplementary) {
      // The numbered lists keep their file names, so that the folder serves as -d DIR too.
      const std::string expected = basewrdname(static_cast<int>(found.size()) + 1) + ".txt";
      // The entry is pushed only at the end of the round, so found.size() + 1 is its own number:
      // with two lists read, the third must be BASEWRD3.txt. Gaps, repeats and a changed order all
      // fail here.
      if (file.file != expected)
        fail(folder, "list " + std::to_string(found.size() + 1) + " is " + quotedtext(file.file) +
                         ", not \"" + expected + "\"");
    }
    found.push_back(std::move(file));
  }
  // An empty array gets past the loop without a check, so it is caught here; for supplements an
  // empty array means the same as no key.
  if (!supplementary && found.empty()) fail(folder, "\"lists\" names no list");
  return found;
}

// A text of "quality" that must stay on one line.
std::string lineof(const std::string& folder, const json& object, const char* key,
                   bool required = true) {
  const std::string text = textfield(folder, object, key, required);
  if (text.find_first_of("\r\n") != std::string::npos)
    fail(folder, std::string("\"quality\": \"") + key + "\" is not one line");
  return text;
}

// A count of "quality" that is a whole number, not below least; nothing (null) when nullable
// allows it.
long long countof(const std::string& folder, const json& object, const char* key, long long least,
                  bool nullable) {
  // Null gives 0, while a written 0 is refused where least is 1, so a reach of 0 can come only
  // from null. A key left out is an error even when nullable, so the manifest has to say null
  // outright.
  const auto it = object.find(key);
  if (nullable && it != object.end() && it->is_null()) return 0;
  // is_number_integer also holds for unsigned values, and the parser keeps a number from 2^63 to
  // 2^64 - 1 as unsigned. Such a number does not fit the result and is refused, not wrapped. A
  // value written 3.0 is a floating-point number and is refused as well.
  if (it == object.end() || !it->is_number_integer() || it->get<long long>() < least ||
      (it->is_number_unsigned() && it->get<unsigned long long>() > LLONG_MAX))
    fail(folder, std::string("\"quality\": a genre's \"") + key + "\" is not " +
                     (nullable ? "a list number or null" : "a whole number"));
  return it->get<long long>();
}

// "quality": {"corpus": ..., "measure": ... (optional), "genres": [{"genre", "texts", "tokens",
// "reach95", "reach98"}, ...]}, a reach a list number of the set or null.
TListSetQuality qualityof(const std::string& folder, const json& value, int lists) {
  // lists is the count of the numbered lists, the upper bound for each reach, so parselistset must
  // have read "lists" before it calls this.
  if (!value.is_object()) fail(folder, "\"quality\" is not an object");
  TListSetQuality quality;
  quality.corpus = lineof(folder, value, "corpus");
  quality.measure = lineof(folder, value, "measure", false);
  const auto genres = value.find("genres");
  if (genres == value.end() || !genres->is_array() || genres->empty())
    fail(folder, "\"quality\": \"genres\" is not a list of genres");
  for (const json& entry : *genres) {
    if (!entry.is_object()) fail(folder, "\"quality\": a genre is no object");
    TListSetGenre genre;
    genre.genre = lineof(folder, entry, "genre");
    genre.texts = countof(folder, entry, "texts", 0, false);
    genre.tokens = countof(folder, entry, "tokens", 0, false);
    // Each key is paired with the address of its field, so that both reaches go through one set of
    // checks.
    for (auto [key, reach] :
         {std::pair{"reach95", &genre.reach95}, std::pair{"reach98", &genre.reach98}}) {
      const long long list = countof(folder, entry, key, 1, true);
      // In a set of 25 lists, 25 passes and 26 is refused; the 0 that stands for null passes too.
      // The bound is tested while the value is still a long long, so the cast to int below loses
      // nothing.
      if (list > lists)
        fail(folder, std::string("\"quality\": a genre's \"") + key + "\" is list " +
                         std::to_string(list) + ", beyond the set's " + std::to_string(lists));
      *reach = static_cast<int>(list);
    }
    quality.genres.push_back(std::move(genre));
  }
  return quality;
}

// What an entry of a folder is that is no regular file, for messages.
std::string entrykind(mode_t mode) {
  // This answer needs a mode from lstat, as readlistset passes it; stat would report what the link
  // leads to.
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// A file descriptor closed when it goes.
struct TOpenFile {
  int fd = -1;
  // A descriptor of -1 means there is nothing to close: the open failed or closewritten took it.
  // The result of close is dropped here, so a written file goes through closewritten first.
  ~TOpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

// The text of folder's manifest: a regular file (opened without waiting on a FIFO) of at most
// kManifestLimit bytes.
std::string readmanifest(const std::string& folder) {
  TOpenFile in;
  try {
    in.fd = common::openinput(folder + kManifestName);
  } catch (const common::IoError& e) {
    // The exception is asked for its reason as text, so the comparison is with the system's text
    // for the two errors. A missing file and a forbidden one get the same message; any other
    // reason is passed on as it is.
    const bool missing = e.reason() == std::strerror(ENOENT) || e.reason() == std::strerror(EACCES);
    fail(folder, missing ? "missing or unreadable" : e.reason());
  }
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    // A read cut short by a signal is tried again. The size is tested after each piece, so text
    // never outgrows the limit by more than one buffer of 64 KiB; a manifest of exactly 1048576
    // bytes is accepted. An empty file returns "", which parselistset then refuses as not JSON.
    const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(folder, std::strerror(errno));
    if (got == 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > kManifestLimit)
      fail(folder, "larger than " + std::to_string(kManifestLimit >> 20) +
                       " MiB, too large for a manifest");
  }
}

// The folder of the running program, ending in "/", or "" when it cannot be told.
std::string programfolder() {
  char path[PATH_MAX];
  // readlink writes no closing NUL, so the string is built from the length it returns. Where /proc
  // is not mounted the call fails, and listsetfolders then goes without the program's folder.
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

// Checks the text alone and touches no file; whether the named files exist is for readlistset to
// find out. The folder is set first because each message of fail needs it.
TListSet parselistset(const std::string& folder, const std::string& text) {
  TListSet set;
  set.folder = withslash(folder);
  json manifest;
  try {
    manifest = json::parse(text);
  } catch (const json::exception& e) {  // a syntax error, or a number too large to hold
    // The parser's message can quote pieces of the manifest, so it is escaped like any other text
    // from it.
    fail(set.folder, "not JSON (" + common::showntext(e.what()) + ")");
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
  if (const auto it = manifest.find("editable"); it != manifest.end()) {
    if (!it->is_boolean()) fail(set.folder, "\"editable\" is not true or false");
    set.editable = it->get<bool>();
  }
  // Once the key is present an empty text fails plainname, so an empty set.classes means that the
  // manifest has no "classes".
  if (manifest.contains("classes")) {
    set.classes = textfield(set.folder, manifest, "classes", true);
    if (!plainname(set.classes))
      fail(set.folder, "\"classes\" " + quotedtext(set.classes) + " is not a file of the set");
  }
  if (const auto it = manifest.find("quality"); it != manifest.end())
    set.quality = qualityof(set.folder, *it, static_cast<int>(set.lists.size()));
  return set;
}

TListSet readlistset(const std::string& folder) {
  TListSet set = parselistset(folder, readmanifest(withslash(folder)));
  // The class file is wrapped in a group of its own so that the loop below checks it just as it
  // checks the lists.
  std::vector<TListSetFile> classes;
  if (!set.classes.empty()) classes.push_back({set.classes, "", ""});
  for (const auto* group : {&set.lists, &set.supplements, &classes})
    for (const TListSetFile& file : *group) {
      const std::string path = set.folder + file.file;
      struct stat st;
      // lstat looks at the entry itself, so a link is refused even when it leads to a regular
      // file.
      if (::lstat(path.c_str(), &st) != 0)
        throw TListSetError(
            "list set " + common::showntext(setlabel(set.folder)) + ": " + common::shownname(path) +
            (errno == ENOENT ? std::string(": named in ") + kManifestName + " but not there"
                             : ": " + std::string(std::strerror(errno))));
      if (!S_ISREG(st.st_mode))
        throw TListSetError("list set " + common::showntext(setlabel(set.folder)) + ": " +
                            common::shownname(set.folder + kManifestName) + " names " +
                            common::shownname(file.file) + ", which is " + entrykind(st.st_mode) +
                            ", not a file of the set");
    }
  return set;
}

std::string editrefusal(const std::string& folder) {
  const std::string shown = withslash(folder.empty() ? "./" : folder);
  struct stat st;
  // Only a manifest that is surely absent lets the commands go on. With any other error, such as a
  // folder that may not be searched, or with a link that leads nowhere, readlistset below fails
  // and the answer is a refusal.
  if (::lstat((shown + kManifestName).c_str(), &st) != 0 && errno == ENOENT) return "";
  TListSet set;
  try {
    set = readlistset(shown);
  } catch (const TListSetError& e) {
    return common::shownname(shown) + " holds a list set that cannot be read, which commands " +
           "do not change: " + e.what();
  }
  if (set.editable) {
    // A copy the user may change holds plain files only: a link planted beside its lists could
    // lead a rewrite out of the folder.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(shown, error))
      if (entry.is_symlink(error))
        return common::shownname(shown) + " holds " +
               common::shownname(entry.path().filename().string()) +
               ", a symbolic link, which a list set may not hold; commands do not change it";
    return "";
  }
  // The set by the name it is installed under, else by its folder.
  std::string name = common::shownname(shown.substr(0, shown.size() - 1));
  // The short name is used only when a search for it ends in this very folder. Otherwise the
  // command suggested below would copy another set that has the same name.
  if (const auto found = findlistset(set.name); found && common::samefile(*found, shown))
    name = common::showntext(set.name);
  return name + " is a list set, which commands do not change; make an editable copy with: " +
         "kestrom lists copy " + name + " FOLDER";
}

// The order decides which set wins when two folders hold the same name. Empty parts are skipped,
// so "/a::/b" gives "/a/" and "/b/" before the program's own folder. Nothing here checks that the
// folders exist.
std::vector<std::string> listsetfolders() {
  std::vector<std::string> folders;
  if (const char* env = std::getenv("KESTROM_LISTS"); env && *env) {
    std::istringstream parts(env);
    for (std::string part; std::getline(parts, part, ':');)
      if (!part.empty()) folders.push_back(withslash(part));
  }
  // For a program in "/opt/k/bin/" the path "/opt/k/bin/../share/kestrom/lists/" is reduced to
  // "/opt/k/share/kestrom/lists/"; the end slash survives, as the callers need.
  if (const std::string program = programfolder(); !program.empty())
    folders.push_back(
        std::filesystem::path(program + "../share/kestrom/lists/").lexically_normal().string());
  return folders;
}

std::optional<std::string> findlistset(const std::string& name) {
  // A name such as "../x" would lead out of the folders searched, so it finds nothing.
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
    // The system lists a folder in no set order; sorting makes the order of the errors the same on
    // each run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      // seen holds the names of folders, not those in the manifests. A name is taken before its
      // set is read, so a broken set still hides a later one of the same name, in line with
      // findlistset, which also stops at the first.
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

namespace {

// Writes size bytes at data to fd, the file path.
void putall(int fd, const char* data, std::size_t size, const std::string& path) {
  // write may take less than it is given: if 40000 of 65536 bytes go out, the next round starts at
  // byte 40000 with 25536 left.
  for (std::size_t done = 0; done < size;) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) throw common::IoError(path, errno);
    done += static_cast<std::size_t>(put);
  }
}

// Creates the new file path for writing, never through a name planted there.
int createnew(const std::string& path) {
  // O_EXCL makes the call fail when the name exists, so a copy overwrites nothing. The mode 0666
  // is narrowed by the umask; the permissions of the source file are not carried over.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) throw common::IoError(path, errno);
  return fd;
}

void closewritten(TOpenFile& out, const std::string& path) {
  // close may be the first call to report that written data did not reach the disk, so its result
  // counts. The descriptor is set to -1 beforehand, so that the destructor does not close it
  // again, even after the throw.
  if (::close(std::exchange(out.fd, -1)) != 0) throw common::IoError(path, errno);
}

// Copies the regular file from (not followed when it is a link) to the new file to, byte for
// byte.
void copyfile(const std::string& from, const std::string& to) {
  TOpenFile in;
  // O_NONBLOCK keeps the open from waiting on a FIFO. The type is then asked of the open
  // descriptor, not of the path, so the file checked is the one read even if the name changes
  // hands in between.
  in.fd = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (in.fd < 0) throw common::IoError(from, errno);
  if (::fstat(in.fd, &st) != 0) throw common::IoError(from, errno);
  if (!S_ISREG(st.st_mode)) throw common::IoError(from, common::kNotRegular);
  TOpenFile out;
  out.fd = createnew(to);
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw common::IoError(from, errno);
    if (got == 0) break;
    putall(out.fd, buffer, static_cast<std::size_t>(got), to);
  }
  closewritten(out, to);
}

// What a failed copy made goes again: the files, and the folder when the copy made it.
class TCopyUndo {
 public:
  explicit TCopyUndo(std::string folder, bool made) : folder_(std::move(folder)), made_(made) {}
  ~TCopyUndo() {
    if (done_) return;
    // The files go before the folder, since rmdir removes only an empty one. Errors are ignored: a
    // file noted but never created has nothing to remove.
    for (const std::string& file : files_) ::unlink(file.c_str());
    if (made_) ::rmdir(folder_.c_str());
  }
  TCopyUndo(const TCopyUndo&) = delete;
  TCopyUndo& operator=(const TCopyUndo&) = delete;
  void add(const std::string& file) { files_.push_back(file); }
  void keep() { done_ = true; }

 private:
  std::string folder_;
  bool made_;
  bool done_ = false;
  std::vector<std::string> files_;
};

}  // namespace

TListSet copylistset(const std::string& source, const std::string& dest,
                     std::vector<std::string>& leftout) {
  // The source is read and checked before dest is touched, so a broken set leaves no new folder
  // behind.
  const TListSet set = readlistset(source);
  const std::string to = withslash(dest);
  const auto refuse = [&to](const char* what) {
    throw TListSetError(common::shownname(to) + " " + what + "; copy the set into a new folder");
  };
  std::error_code error;
  bool made = false;
  // The end slash is cut off, "out/" to "out", because with it a plain file would give ENOTDIR and
  // miss the message that it is not a folder. A dest of "/" keeps its one character.
  if (struct stat st;
      ::stat(to.substr(0, std::max<std::size_t>(to.size() - 1, 1)).c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) refuse("is not a folder");
    if (!std::filesystem::is_empty(to, error) || error) refuse("is not empty");
  } else if (errno != ENOENT) {
    throw common::IoError(to, errno);
  } else {
    made = std::filesystem::create_directories(to, error);
    if (error) throw common::IoError(to, error.message());
  }
  TCopyUndo undo(to, made);

  // A set holds each name once, so a file named twice in the manifest is copied once; a second
  // createnew for it would fail.
  std::set<std::string> named;
  for (const auto* group : {&set.lists, &set.supplements})
    for (const TListSetFile& file : *group) named.insert(file.file);
  if (!set.classes.empty()) named.insert(set.classes);
  std::vector<std::string> names(named.begin(), named.end());
  for (const auto& entry : std::filesystem::directory_iterator(set.folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name == kManifestName || named.contains(name)) continue;
    // is_regular_file follows links, so the second test is what sends a link to a regular file to
    // leftout.
    if (entry.is_regular_file(error) && !entry.is_symlink(error))
      names.push_back(name);
    else
      leftout.push_back(name);
  }
  if (error) throw common::IoError(set.folder, error.message());
  std::sort(names.begin(), names.end());
  std::sort(leftout.begin(), leftout.end());
  for (const std::string& name : names) {
    // Noted before the copy starts, so that a file written only in part is removed too.
    undo.add(to + name);
    copyfile(set.folder + name, to + name);
  }

  // The manifest goes last, so that a copy cut short is no set.
  nlohmann::ordered_json manifest = nlohmann::ordered_json::parse(readmanifest(set.folder));
  // parent_path only drops the end slash here: "out/" in "/w" becomes "/w/out/", then "/w/out",
  // and the name is "out". The root has no last part, so there the set's own name stays.
  std::string ownname = std::filesystem::absolute(to).lexically_normal().parent_path().filename();
  if (ownname.empty()) ownname = set.name;
  manifest["name"] = ownname;
  manifest["editable"] = true;
  const std::string text = manifest.dump(2) + "\n";
  undo.add(to + kManifestName);
  {
    TOpenFile out;
    out.fd = createnew(to + kManifestName);
    putall(out.fd, text.data(), text.size(), to + kManifestName);
    closewritten(out, to + kManifestName);
  }
  // The copy is read back while undo is still armed, so a result that does not pass as a set is
  // removed again.
  TListSet copy = readlistset(to);
  undo.keep();
  return copy;
}

int countfamilies(const std::string& path) {
  int families = 0;
  // The second condition drops empty lines and lines of blanks or a lone CR, whatever kind
  // linekind gives them.
  for (const std::string& line : common::readtext(path).lines)
    if (linekind(line) == TLineKind::kHeadword &&
        line.find_first_not_of(" \t\r") != std::string::npos)
      ++families;
  return families;
}

}  // namespace kestrom
