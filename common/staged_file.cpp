// Staging files: their names, their creation, putting them in place, and the leftovers of
// writers that were killed.
#include "common/staged_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <string_view>

#include "common/filenames.h"
#include "common/folder_commit.h"
#include "common/stop_signals.h"

namespace common {

namespace {

constexpr std::size_t kRandomChars = 6;
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kNameAttempts = 100;
constexpr std::string_view kPrograms[] = {"kestrom", "words"};
constexpr std::string_view kKinds[] = {".staging", ".backup", ".work"};
// Room left in a file name for the hidden dot and the tail ".words-PID-XXXXXX.staging".
constexpr std::size_t kNameRoom = 200;

const char* stagingprogram = "kestrom";

// Fills bytes with the system's randomness; false when it has none to give at once.
bool randombytes(unsigned char* bytes, std::size_t count) {
#if defined(__EMSCRIPTEN__)
  // The browser's crypto.getRandomValues, which never waits.
  return ::getentropy(bytes, count) == 0;
#else
  return ::getrandom(bytes, count, GRND_NONBLOCK) == static_cast<ssize_t>(count);
#endif
}

bool alldigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process that wrote a staging or backup file named by the rule of stagingname; 0 for any
// other name.
pid_t writerof(std::string_view name) {
  if (name.size() < 2 || name[0] != '.') return 0;
  bool kind = false;
  for (std::string_view tail : kKinds)
    if (name.ends_with(tail)) {
      name.remove_suffix(tail.size());
      kind = true;
      break;
    }
  if (!kind || name.size() < kRandomChars + 1) return 0;
  const std::string_view random = name.substr(name.size() - kRandomChars);
  if (std::any_of(random.begin(), random.end(),
                  [](char c) { return kAlphabet.find(c) == std::string_view::npos; }))
    return 0;
  name.remove_suffix(kRandomChars);
  if (!name.ends_with('-')) return 0;
  name.remove_suffix(1);
  const std::size_t dash = name.rfind('-');
  if (dash == std::string_view::npos) return 0;
  const std::string_view digits = name.substr(dash + 1);
  if (!alldigits(digits) || digits.size() > 9 || digits[0] == '0') return 0;
  name.remove_suffix(digits.size() + 1);
  bool program = false;
  for (std::string_view tag : kPrograms)
    if (name.size() > tag.size() + 2 && name.ends_with(tag) &&
        name[name.size() - tag.size() - 1] == '.') {
      program = true;
      break;
    }
  if (!program) return 0;
  pid_t pid = 0;
  for (char c : digits) pid = pid * 10 + (c - '0');
  return pid;
}

}  // namespace

void setstagingprogram(const char* program) { stagingprogram = program; }

std::string stagingrandom() {
  unsigned char bytes[kRandomChars];
  if (!randombytes(bytes, sizeof bytes)) {
    // No randomness at once: a clock mix, which O_EXCL still keeps from taking another's name.
    static unsigned long long counter = 0;
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long mix =
        static_cast<unsigned long long>(now.tv_nsec) ^ (++counter * 0x9E3779B97F4A7C15ull);
    for (unsigned char& byte : bytes) {
      mix = mix * 6364136223846793005ull + 1442695040888963407ull;
      byte = static_cast<unsigned char>(mix >> 56);
    }
  }
  std::string chars;
  for (unsigned char byte : bytes) chars += kAlphabet[byte % kAlphabet.size()];
  return chars;
}

std::string stagingname(const std::string& target, const char* kind, const std::string& random) {
  std::string name = namepart(target);
  if (name.size() > kNameRoom) name.resize(kNameRoom);
  return folderpart(target) + "." + name + "." + stagingprogram + "-" + std::to_string(::getpid()) +
         "-" + random + "." + kind;
}

void writeall(int fd, std::string_view bytes, const std::string& shown) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) throw IoError(shown, errno);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

void copyall(int in, const std::string& inname, int out, const std::string& outname) {
  char buf[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw IoError(inname, errno);
    if (got == 0) return;
    writeall(out, std::string_view(buf, static_cast<std::size_t>(got)), outname);
  }
}

int createworkingfile(const std::string& target, const char* kind, unsigned mode,
                      std::string& name) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = stagingname(target, kind, stagingrandom());
    removeonstop(name);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd >= 0) return fd;
    const int error = errno;
    keeponstop(name);
    if (error != EEXIST) throw IoError(target, error);
  }
  throw IoError(target, EEXIST);
}

void removeworkingfile(const std::string& name) {
  ::unlink(name.c_str());
  keeponstop(name);
}

bool isworkingname(const std::string& path) {
  const std::string name = namepart(path);
  return writerof(name) != 0 || name == kJournalName;
}

namespace {

// Copies the bytes of from into fd; errors name from when reading and shown when writing.
void copybytes(const std::string& from, int fd, const std::string& shown) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw IoError(from, errno);
  try {
    copyall(in, from, fd, shown);
  } catch (...) {
    ::close(in);
    throw;
  }
  ::close(in);
}

// A writer over fd, which is closed should the writer not be made.
std::unique_ptr<TextWriter> writerover(const std::string& shown, int fd, TEncoding encoding) {
  void* room = nullptr;
  try {
    room = ::operator new(sizeof(TextWriter));
  } catch (...) {
    ::close(fd);
    throw;
  }
  try {
    return std::unique_ptr<TextWriter>(new (room) TextWriter(shown, fd, encoding));
  } catch (...) {
    ::operator delete(room);  // the writer closed fd
    throw;
  }
}

}  // namespace

std::unique_ptr<TextWriter> openstaged(const std::string& path, const TStagingOptions& options,
                                       TStagingPlace& place) {
  place = TStagingPlace{path, path, path, false};
  if (options.dashisstdout && path == "-") {
    // A copy of the descriptor, so that closing the report leaves standard output open.
    const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw IoError(kStandardOutputName, errno);
    place.inplace = true;
    return writerover(kStandardOutputName, fd, options.encoding);
  }
  // Its next command would take such a file for a killed writer's leftover.
  if (isworkingname(path))
    throw IoError(path, "the name is kept for the programs' own working files");
  place.target = linktarget(path);
  struct stat st;
  const bool old = ::stat(place.target.c_str(), &st) == 0;
  if (old && S_ISDIR(st.st_mode)) throw IoError(path, EISDIR);
  if (old && !S_ISREG(st.st_mode)) {
    // A device or a FIFO is written into, as a shell's redirection writes it; a FIFO waits for
    // its reader.
    const int fd = ::open(place.target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw IoError(path, errno);
    place.staging = place.target;
    place.inplace = true;
    return writerover(path, fd, options.encoding);
  }
  int fd;
  try {
    fd = createworkingfile(place.target, "staging", 0666, place.staging);
  } catch (const IoError& e) {
    throw IoError(path, e.reason());
  }
  // Held until the file is closed: a later command takes a file whose lock it can have, and
  // whose process has ended, for a killed writer's.
  ::flock(fd, LOCK_EX | LOCK_NB);
  const std::string& shown = path;
  try {
    if (old && ::fchmod(fd, st.st_mode & 07777) != 0) throw IoError(shown, errno);
    if (options.keepbytes && old) copybytes(place.target, fd, shown);
  } catch (...) {
    ::close(fd);
    removeworkingfile(place.staging);
    throw;
  }
  try {
    return writerover(shown, fd, options.encoding);
  } catch (...) {
    removeworkingfile(place.staging);
    throw;
  }
}

void commitstaged(TextWriter& out, const TStagingPlace& place) {
  if (place.inplace) {
    out.close();
    return;
  }
  try {
    out.sync();
    out.close();
    if (::rename(place.staging.c_str(), place.target.c_str()) != 0)
      throw IoError(place.path, errno);
  } catch (...) {
    out.abandon();
    removeworkingfile(place.staging);
    throw;
  }
  keeponstop(place.staging);
  syncfolder(place.target);
}

void discardstaged(TextWriter& out, const TStagingPlace& place) {
  out.abandon();
  if (!place.inplace) removeworkingfile(place.staging);
}

std::vector<std::string> removestalestaging(const std::string& folder) {
  std::vector<std::string> removed;
  // An unfinished commit's staging files and backups are the commit's to complete or undo.
  if (hasjournal(folder)) return removed;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return removed;
  const int dfd = ::dirfd(dir);
  if (const auto marker = removestalemarker(folder)) removed.push_back(*marker);
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t pid = writerof(entry->d_name);
    if (pid <= 0 || pid == ::getpid()) continue;
    // A process that runs (or that this one may not signal) may still be writing.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    const int fd = ::openat(dfd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                       st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (stale && ::unlinkat(dfd, entry->d_name, 0) == 0) removed.push_back(folder + entry->d_name);
    ::close(fd);
  }
  ::closedir(dir);
  std::sort(removed.begin(), removed.end());
  return removed;
}

std::vector<std::string> removestaleworkfolders(const std::string& folder) {
  std::vector<std::string> removed;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return removed;
  const int dfd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.ends_with(".work")) continue;
    const pid_t pid = writerof(name);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    const int fd =
        ::openat(dfd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    const bool stale = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
                       ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (stale) {
      // Its work files are plain files; nothing in it is followed.
      const int copy = ::dup(fd);
      DIR* inner = copy >= 0 ? ::fdopendir(copy) : nullptr;
      if (inner == nullptr && copy >= 0) ::close(copy);
      while (inner != nullptr)
        if (const dirent* file = ::readdir(inner)) {
          if (std::string_view(file->d_name) != "." && std::string_view(file->d_name) != "..")
            ::unlinkat(::dirfd(inner), file->d_name, 0);
        } else {
          ::closedir(inner);
          inner = nullptr;
        }
      if (::unlinkat(dfd, entry->d_name, AT_REMOVEDIR) == 0)
        removed.push_back(folder + entry->d_name);
    }
    ::close(fd);
  }
  ::closedir(dir);
  std::sort(removed.begin(), removed.end());
  return removed;
}

std::string removedleftovermessage(const std::string& path) {
  return "Removed " + shownname(path) + ", left by a command that did not finish";
}

}  // namespace common
