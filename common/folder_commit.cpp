// Changes of several files as one, through a journal.
//
// The journal is a text file: the line "kestrom-commit C" (or "U" once the change is being
// undone), then one line per file, "TARGET<TAB>STAGING<TAB>BACKUP" with absolute paths (BACKUP
// empty for a file that did not exist), then "end". Tabs, line ends and backslashes in paths are
// escaped with a backslash. It is written to a staging file and renamed into place, so it is
// whole or absent; its state letter is later turned in place.
//
// Before the journal exists only staging files and backups have been made: a kill leaves them,
// and the cleanup of leftovers removes them. While it exists, a staging file that is still there
// has not been put in place, and a backup that is still there has not been put back.
//
// A file of the change in another folder (a list a link leads to) has its staging file and
// backup there. That folder gets a marker under the journal's name, "kestrom-commit-in PATH"
// with the journal's path, made before the journal and removed after it, so that the cleanup of
// leftovers there leaves them to the journal; a marker whose journal is gone is stale.
#include "common/folder_commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "common/filenames.h"
#include "common/raw_text.h"
#include "common/stop_signals.h"

namespace common {

namespace {

constexpr std::string_view kJournalHead = "kestrom-commit ";
constexpr std::string_view kMarkerHead = "kestrom-commit-in ";
constexpr off_t kStateOffset = 15;  // where the state letter stands
constexpr std::size_t kJournalLimit = 1 << 20;

struct TPlaced {
  std::string target;
  std::string staging;
  std::string backup;  // empty when target did not exist
};

std::string journalpath(const std::string& folder) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + kJournalName;
}

std::string escape(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::optional<std::string> unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    if (text[i] == '\\')
      out += '\\';
    else if (text[i] == 't')
      out += '\t';
    else if (text[i] == 'n')
      out += '\n';
    else
      return std::nullopt;
  }
  return out;
}

// A copy of target's bytes and permission bits, on the disk, under a backup name.
std::string backup(const std::string& target) {
  const std::string bytes = readbytes(target);
  struct stat st;
  const bool mode = ::stat(target.c_str(), &st) == 0;
  std::string name;
  const int fd = createworkingfile(target, "backup", 0600, name);
  try {
    if (mode) ::fchmod(fd, st.st_mode & 07777);
    writeall(fd, bytes, target);
    if (::fsync(fd) != 0) throw IoError(target, errno);
  } catch (...) {
    ::close(fd);
    removeworkingfile(name);
    throw;
  }
  if (::close(fd) != 0) {
    const int error = errno;
    removeworkingfile(name);
    throw IoError(target, error);
  }
  return name;
}

void syncfolders(const std::vector<TPlaced>& placed, const std::string& journal) {
  std::vector<std::string> folders{folderpart(journal)};
  for (const TPlaced& file : placed) {
    const std::string folder = folderpart(file.target);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  for (const std::string& folder : folders) syncfolder(folder + "x");
}

// Puts text at path whole, through a staging file flushed to the disk and renamed over it.
void putwhole(const std::string& path, const std::string& text) {
  std::string name;
  const int fd = createworkingfile(path, "staging", 0600, name);
  try {
    writeall(fd, text, path);
    if (::fsync(fd) != 0) throw IoError(path, errno);
    if (::close(fd) != 0) throw IoError(path, errno);
  } catch (...) {
    ::close(fd);
    removeworkingfile(name);
    throw;
  }
  if (::rename(name.c_str(), path.c_str()) != 0) {
    const int error = errno;
    removeworkingfile(name);
    throw IoError(path, error);
  }
  keeponstop(name);  // renamed into place
  syncfolder(path);
}

void writejournal(const std::string& journal, const std::vector<TPlaced>& placed) {
  std::string text(kJournalHead);
  text += "C\n";
  for (const TPlaced& file : placed)
    text += escape(file.target) + "\t" + escape(file.staging) + "\t" + escape(file.backup) + "\n";
  text += "end\n";
  putwhole(journal, text);
}

// The folders of placed's files other than the journal's, each with a marker's path.
std::vector<std::string> markersof(const std::vector<TPlaced>& placed, const std::string& journal) {
  std::vector<std::string> markers;
  for (const TPlaced& file : placed) {
    const std::string marker = folderpart(file.target) + kJournalName;
    if (!samefile(folderpart(file.target), folderpart(journal)) &&
        std::find(markers.begin(), markers.end(), marker) == markers.end())
      markers.push_back(marker);
  }
  return markers;
}

// Writes each marker, naming journal, to the disk, whole.
void writemarkers(const std::vector<std::string>& markers, const std::string& journal,
                  std::vector<std::string>& made) {
  for (const std::string& marker : markers) {
    removeonstop(marker);
    made.push_back(marker);
    putwhole(marker, std::string(kMarkerHead) + escape(journal) + "\n");
  }
}

void removemarkers(const std::vector<std::string>& markers) {
  for (const std::string& marker : markers) removeworkingfile(marker);
}

// The staging files and backups of placed that are still there.
void removeworking(const std::vector<TPlaced>& placed) {
  for (const TPlaced& file : placed)
    for (const std::string* name : {&file.staging, &file.backup})
      if (!name->empty()) removeworkingfile(*name);
}

// Turns the journal to the undoing state, on the disk, so that a command that finds it goes on
// undoing; a journal that cannot be turned is undone all the same by this command.
void markundo(const std::string& journal) {
  const int fd = ::open(journal.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  if (::pwrite(fd, "U", 1, kStateOffset) == 1) ::fsync(fd);
  ::close(fd);
}

// The lines of a journal, read as bytes (paths are bytes, in no encoding).
std::vector<std::string> journallines(const std::string& journal) {
  const std::string bytes = readbytes(journal);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(bytes.substr(start, end - start));
  if (start != bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

bool present(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Puts back every old file, removes the new ones that had none and every staging file left.
void undo(const std::vector<TPlaced>& placed) {
  for (const TPlaced& file : placed) {
    if (present(file.staging)) {
      ::unlink(file.staging.c_str());
    } else if (!file.backup.empty()) {
      if (present(file.backup)) ::rename(file.backup.c_str(), file.target.c_str());
    } else {
      ::unlink(file.target.c_str());
    }
  }
}

void finish(const std::vector<TPlaced>& placed, const std::string& journal) {
  syncfolders(placed, journal);
  ::unlink(journal.c_str());
  syncfolder(journal);
  removemarkers(markersof(placed, journal));
  removeworking(placed);
}

// Puts every staged file in place, from the first not in place yet; the index of the one that
// cannot be, with errno, or placed.size().
std::size_t putinplace(const std::vector<TPlaced>& placed, int& error) {
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (!present(placed[i].staging)) continue;
    if (::rename(placed[i].staging.c_str(), placed[i].target.c_str()) != 0) {
      error = errno;
      return i;
    }
  }
  return placed.size();
}

std::string shownlist(const std::vector<TPlaced>& placed) {
  std::string text;
  for (const TPlaced& file : placed) {
    if (!text.empty()) text += ", ";
    text += shownname(file.target);
  }
  return text;
}

// A working file named in a journal: one of this user's, beside its target, under a name of the
// rule, and a regular file where it is there at all.
bool ownworkingfile(const std::string& path, const std::string& target) {
  if (path.empty()) return true;
  if (folderpart(path) != folderpart(target) || !isworkingname(path) ||
      namepart(path) == kJournalName)
    return false;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace

TFolderCommit::TFolderCommit(std::string folder) : folder_(std::move(folder)) {}

TFolderCommit::~TFolderCommit() { discard(); }

TextWriter& TFolderCommit::stage(const std::string& path, const TStagingOptions& options) {
  auto file = std::make_unique<TStagedFile>(path, options);
  for (TEntry& entry : entries_) {
    if (entry.path != path) continue;
    entry.file = std::move(file);
    return entry.file->out();
  }
  entries_.push_back({path, std::move(file)});
  return entries_.back().file->out();
}

std::string TFolderCommit::current(const std::string& path) {
  for (TEntry& entry : entries_) {
    if (entry.path != path) continue;
    entry.file->out().flush();
    return entry.file->place().staging;
  }
  return path;
}

void TFolderCommit::absorb(TFolderCommit& later) {
  for (TEntry& entry : later.entries_) {
    auto at = std::find_if(entries_.begin(), entries_.end(),
                           [&](const TEntry& mine) { return mine.path == entry.path; });
    if (at == entries_.end())
      entries_.push_back(std::move(entry));
    else
      at->file = std::move(entry.file);
  }
  later.entries_.clear();
}

std::vector<std::string> TFolderCommit::paths() const {
  std::vector<std::string> paths;
  for (const TEntry& entry : entries_) paths.push_back(entry.path);
  return paths;
}

void TFolderCommit::discard() { entries_.clear(); }

void TFolderCommit::commit() {
  if (entries_.empty()) return;
  std::vector<TPlaced> placed;
  // Removes what was made of the change so far; no file in place has changed yet.
  auto giveup = [&placed]() { removeworking(placed); };
  try {
    for (TEntry& entry : entries_) {
      const TStagingPlace& place = entry.file->finish();
      // A device or FIFO is written in place, outside the change.
      if (place.inplace) continue;
      placed.push_back({absolutepath(place.target), absolutepath(place.staging), ""});
      struct stat st;
      if (::stat(place.target.c_str(), &st) == 0)
        placed.back().backup = absolutepath(backup(place.target));
    }
  } catch (...) {
    entries_.clear();
    giveup();
    throw;
  }
  entries_.clear();
  const std::string journal = absolutepath(journalpath(folder_));
  const TStopSignalsHeld held;
  std::vector<std::string> markers;
  try {
    writemarkers(markersof(placed, journal), journal, markers);
    writejournal(journal, placed);
  } catch (...) {
    giveup();
    removemarkers(markers);
    throw;
  }
  int error = 0;
  const std::size_t failed = putinplace(placed, error);
  if (failed < placed.size()) {
    markundo(journal);
    undo(placed);
    finish(placed, journal);
    throw IoError(placed[failed].target, error);
  }
  finish(placed, journal);
}

bool hasjournal(const std::string& folder) {
  const std::string path = journalpath(folder);
  if (!present(path)) return false;
  // A marker counts while the journal it names is there.
  try {
    const std::vector<std::string> lines = journallines(path);
    if (!lines.empty() && lines[0].starts_with(kMarkerHead)) {
      const auto journal = unescape(std::string_view(lines[0]).substr(kMarkerHead.size()));
      return journal && present(*journal);
    }
  } catch (const IoError&) {
  }
  return true;
}

std::optional<std::string> removestalemarker(const std::string& folder) {
  const std::string path = journalpath(folder);
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      hasjournal(folder))
    return std::nullopt;
  try {
    const std::vector<std::string> lines = journallines(path);
    if (lines.size() != 1 || !lines[0].starts_with(kMarkerHead)) return std::nullopt;
  } catch (const IoError&) {
    return std::nullopt;
  }
  if (::unlink(path.c_str()) != 0) return std::nullopt;
  return path;
}

TRecovery recoverfolder(const std::string& folder) {
  TRecovery recovery;
  const std::string journal = absolutepath(journalpath(folder));
  const std::string shown = shownname(journalpath(folder));
  struct stat st;
  if (::lstat(journal.c_str(), &st) != 0) return recovery;
  auto refuse = [&](const std::string& why) {
    recovery.blocked = true;
    recovery.lines.push_back(shown + " holds an unfinished change that " + why +
                             "; it is left as it is, and no list there is changed until it is "
                             "removed");
    return recovery;
  };
  if (!S_ISREG(st.st_mode)) return refuse("is not a regular file");
  if (st.st_uid != ::geteuid()) return refuse("another user made");
  if (static_cast<std::size_t>(st.st_size) > kJournalLimit) return refuse("is too large to read");
  std::string text;
  try {
    const std::vector<std::string> lines = journallines(journal);
    if (lines.size() == 1 && lines[0].starts_with(kMarkerHead)) {
      const auto main = unescape(std::string_view(lines[0]).substr(kMarkerHead.size()));
      if (!main) return refuse("cannot be read");
      if (present(*main))
        return refuse("is of the lists of " + shownname(folderpart(*main)) +
                      ", which a command there completes");
      // The change it marked is over.
      ::unlink(journal.c_str());
      return recovery;
    }
    std::vector<TPlaced> placed;
    if (lines.empty() || lines.back() != "end" || lines[0].size() != kJournalHead.size() + 1 ||
        !lines[0].starts_with(kJournalHead))
      return refuse("cannot be read");
    const char state = lines[0].back();
    if (state != 'C' && state != 'U') return refuse("cannot be read");
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
      const std::string& line = lines[i];
      const std::size_t first = line.find('\t');
      const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
      if (second == std::string::npos) return refuse("cannot be read");
      const auto target = unescape(std::string_view(line).substr(0, first));
      const auto staging = unescape(std::string_view(line).substr(first + 1, second - first - 1));
      const auto backupname = unescape(std::string_view(line).substr(second + 1));
      if (!target || !staging || !backupname || target->empty() || (*target)[0] != '/' ||
          !ownworkingfile(*staging, *target) || staging->empty() ||
          !ownworkingfile(*backupname, *target))
        return refuse("names files that are not its own");
      placed.push_back({*target, *staging, *backupname});
    }
    const TStopSignalsHeld held;
    bool forward = state == 'C';
    if (forward) {
      int error = 0;
      const std::size_t failed = putinplace(placed, error);
      if (failed < placed.size()) {
        markundo(journal);
        forward = false;
        text = ": " + shownname(placed[failed].target) + " cannot be replaced (" +
               std::strerror(error) + ")";
      }
    }
    if (!forward) undo(placed);
    finish(placed, journal);
    recovery.lines.push_back(
        (forward ? "Completed the change of " + shownlist(placed) + " that a command did not finish"
                 : "Put back " + shownlist(placed) +
                       " as they were before a command that did not finish" + text));
  } catch (const IoError& e) {
    return refuse(std::string("cannot be read (") + e.reason() + ")");
  }
  return recovery;
}

}  // namespace common
