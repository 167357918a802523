// Replacing a file safely, for every file both programs write (results, reports, base word
// files, marked copies, words' results and JSON): the new content goes to a staging file beside
// the file, which is flushed to the disk and renamed over it, and then the folder is flushed, so
// that a failure, a kill or a power cut leaves the old file or the new one, never one cut short.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/encoding.h"
#include "common/textfile.h"

namespace common {

// A staging file is named ".NAME.PROGRAM-PID-XXXXXX.staging" beside NAME: hidden, with the
// program's name, the writer's process number and six random characters, so that no other
// writer shares it, no one can plant a file under it in advance, and no name a person gives a
// file is taken for one. The writer holds a lock (flock) on it while it is open, which tells a
// leftover from a file at work. A backup a commit of several files keeps (common/folder_commit.h)
// is named the same way, ending ".backup".

// The program named in the staging files this process makes: "kestrom" (the default) or "words".
void setstagingprogram(const char* program);

// How a file is written.
struct TStagingOptions {
  TEncoding encoding = TEncoding::kWindows1252;
  // The new file starts as a copy of the old one's bytes (none when there is none), for adding
  // to a file without ever leaving it cut short.
  bool keepbytes = false;
  // "-" stands for standard output, which is written in place.
  bool dashisstdout = false;
};

// What becomes of an existing file named as an output: replaced after a yes (the window, and the
// command line of old), replaced as every Unix tool replaces it (-o FILE), or kept, ending the
// command (--no-clobber).
enum class TExisting { kAsk, kReplace, kKeep };

// The name "-" takes where it stands for standard output, as messages show it.
inline constexpr const char* kStandardOutputName = "standard output";

// Where a file being written anew goes. Where path is a symbolic link, the file it finally
// points to is replaced (or made, when the link dangles) and the link stays; the new file keeps the
// old one's permission bits. A path that exists and is not a regular file (a character device, a
// FIFO, a link to one) is written in place, never replaced; a folder is refused. Staging files are
// created new (O_EXCL), never through a link. An I/O error names path.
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
  // Flushes the staging file to the disk and closes it, leaving it for the caller to put in
  // place or remove (and to take off the files removed on a stop signal).
  const TStagingPlace& finish() {
    auto out = std::move(out_);
    try {
      out->sync();
      out->close();
    } catch (...) {
      discardstaged(*out, place_);
      throw;
    }
    return place_;
  }

 private:
  TStagingPlace place_;
  std::unique_ptr<TextWriter> out_;
};

// Writes all of bytes to fd, again after an interrupted or short write; IoError naming shown.
void writeall(int fd, std::string_view bytes, const std::string& shown);
// Copies what is left to read of in into out; IoError naming inname when reading fails and
// outname when writing does. Closes neither.
void copyall(int in, const std::string& inname, int out, const std::string& outname);

// The staging or backup file of target ("staging" or "backup") for this process, with random.
std::string stagingname(const std::string& target, const char* kind, const std::string& random);
// Six characters no one can tell in advance, for a staging name.
std::string stagingrandom();
// Creates a new staging or backup file (kind "staging" or "backup") beside target, never through
// a link, with permission bits mode, under a random name that it puts in name. The name is among
// the files removed on a stop signal from before the file exists until removeworkingfile, so no
// signal can leave it behind. Returns its descriptor; IoError naming target when none can be made.
int createworkingfile(const std::string& target, const char* kind, unsigned mode,
                      std::string& name);
// Removes a file createworkingfile made (or what was renamed away from its name) and takes it off
// the files removed on a stop signal.
void removeworkingfile(const std::string& name);
// Whether the file-name part of path has the form of a staging or backup file of either program,
// or is the journal of a commit of several files: a name a command keeps for its own work.
bool isworkingname(const std::string& path);

// Removes from folder ("" for the current one) the staging and backup files that it can prove
// are a killed writer's own: named by the rule above, regular files with no other link, owned by
// this user, their process ended and their lock free. A folder that holds an unfinished commit
// (common/folder_commit.h) is left alone until the commit is completed or undone. Returns their
// paths (folder + name).
std::vector<std::string> removestalestaging(const std::string& folder);

// Removes from folder the folders of work files (common/work_folder.h, named by the rule above
// with the kind "work") that a killed command left: owned by this user, their process ended and
// their lock free. Returns their paths (folder + name).
std::vector<std::string> removestaleworkfolders(const std::string& folder);

// The line a command logs for a staging file it removed.
std::string removedleftovermessage(const std::string& path);

}  // namespace common
