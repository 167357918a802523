// Replacing a file safely, for every file both programs write (results, reports, base word
// files, marked copies, words' results and JSON): the new content goes to a staging file beside
// the file, which is flushed to the disk and renamed over it, and then the folder is flushed, so
// that a failure, a kill or a power cut leaves the old file or the new one, never one cut short.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/textfile.h"

namespace common {

// How a staging file is named.
enum class TStaging {
  // "NAME.PID.XXXXXX.part" beside NAME: the writer's process number and six random characters.
  // No other writer shares the name, and no one can plant a file under it in advance. The writer
  // holds a lock (flock) on it while it is open, which tells a leftover from a file at work.
  kUnique,
  // NAME with its extension replaced by ".tmp" (BASEWRD1.tmp): for files that only the holder of
  // the folder's lock writes (the base word files, and the lists move-copy and headwords write),
  // so that anything but a folder under that name is a killed writer's leftover, and removed.
  kFixed,
};

// How a file is written.
struct TStagingOptions {
  TStaging staging = TStaging::kUnique;
  TEncoding encoding = TEncoding::kWindows1252;
  // The new file starts as a copy of the old one's bytes (none when there is none), for adding
  // to a file without ever leaving it cut short.
  bool keepbytes = false;
  // "-" stands for standard output, which is written in place.
  bool dashisstdout = false;
};

// The name "-" takes where it stands for standard output, as messages show it.
inline constexpr const char* kStandardOutputName = "standard output";

// Where a file being written anew goes. Where path is a symbolic link, the file it finally
// points to is replaced and the link stays; the new file keeps the old one's permission bits. A
// path that exists and is not a regular file (a character device, a FIFO, a link to one) is
// written in place, never replaced; a folder is refused. Staging files are created new (O_EXCL),
// never through a link. An I/O error of a kUnique staging file names path; one of a kFixed
// staging file names the staging file.
struct TStagingPlace {
  std::string path;     // as the caller named it
  std::string target;   // the file replaced: path, or the file its link points to
  std::string staging;  // the file written: the staging file, or target itself in place
  bool inplace = false;
};

// Creates the staging file of path (or opens path in place) and a writer over it, filling place.
// IoError when it cannot be made; nothing is left behind then.
std::unique_ptr<TextWriter> openstaged(const std::string& path, const TStagingOptions& options,
                                       TStagingPlace& place);
// Flushes out's staging file to the disk, closes it, renames it over place.target and flushes
// the folder; in place, flushes and closes. On failure the staging file is removed, the target
// is left as it was and IoError propagates.
void commitstaged(TextWriter& out, const TStagingPlace& place);
// Gives the file up: closes out without writing what it still holds and removes the staging
// file; the target is left as it was.
void discardstaged(TextWriter& out, const TStagingPlace& place);

// A file written through openstaged, given up when it goes out of scope uncommitted.
class TStagedFile {
 public:
  explicit TStagedFile(const std::string& path, const TStagingOptions& options = {})
      : out_(openstaged(path, options, place_)) {}
  ~TStagedFile() {
    if (out_) discardstaged(*out_, place_);
  }
  TStagedFile(const TStagedFile&) = delete;
  TStagedFile& operator=(const TStagedFile&) = delete;

  TextWriter& out() { return *out_; }
  const TStagingPlace& place() const { return place_; }
  void commit() {
    auto out = std::move(out_);
    commitstaged(*out, place_);
  }

 private:
  TStagingPlace place_;
  std::unique_ptr<TextWriter> out_;
};

// The staging file of the kFixed rule for path: ".tmp" in place of its extension.
std::string fixedstagingname(const std::string& path);

// Removes the kFixed staging file of path (of the file its link points to) that a killed writer
// left: a regular file or a symbolic link, never a folder. Only for the holder of the folder's
// lock. Returns the name removed.
std::optional<std::string> removefixedleftover(const std::string& path);

// Removes from folder ("" for the current one) the kUnique staging files whose writers are gone:
// their process has ended and no one holds their lock. Returns their paths (folder + name).
std::vector<std::string> removestalestaging(const std::string& folder);

// The line a command logs for a staging file it removed.
std::string removedleftovermessage(const std::string& path);

}  // namespace common
