// Changing several files as one: all of them are replaced, or none is, also when the command is
// killed or the power fails in the middle. The new files are staged beside their places and a
// backup is kept of each old one; a journal in the folder of the change then names them all,
// and only after it is on the disk are the files renamed into place. A command that finds a
// journal completes the change (or, where a file cannot be replaced, puts every old one back)
// before it does anything else there. Only the holder of that folder's lock (TFolderLocks)
// stages, commits or recovers there.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/staged_file.h"
#include "common/textfile.h"

namespace common {

// The journal of an unfinished change, in the folder of the change.
inline constexpr const char* kJournalName = ".kestrom-commit.journal";

class TFolderCommit {
 public:
  // folder ("" for the current one) keeps the journal while the change is put in place.
  explicit TFolderCommit(std::string folder);
  ~TFolderCommit();  // gives up what was staged and not committed
  TFolderCommit(const TFolderCommit&) = delete;
  TFolderCommit& operator=(const TFolderCommit&) = delete;

  // Starts the new content of path, in place of anything staged for it before: a staging file
  // beside the file path finally names, which the writer fills (options as for TStagedFile).
  // IoError when it cannot be made.
  TextWriter& stage(const std::string& path, const TStagingOptions& options);
  // The file that holds path's content as the change stands: its staging file (flushed) when
  // one is staged, else path itself.
  std::string current(const std::string& path);
  // Takes over what later has staged, in place of what this holds for the same files; later is
  // left empty.
  void absorb(TFolderCommit& later);
  bool empty() const { return entries_.empty(); }
  // The files staged, as their paths were given, in the order they were first staged.
  std::vector<std::string> paths() const;

  // Puts every staged file in place as one change. When a file cannot be replaced, every file
  // is left or put back as it was, and IoError names that file and the reason.
  void commit();
  // Gives up every staged file; no file changes.
  void discard();

 private:
  struct TEntry {
    std::string path;
    std::unique_ptr<TStagedFile> file;
  };
  std::string folder_;
  std::vector<TEntry> entries_;
};

// What recovering a folder found.
struct TRecovery {
  std::vector<std::string> lines;  // what was done, for the log; none when nothing was left
  bool blocked = false;  // a journal is there that cannot be read or acted on: change nothing
};

// Completes or undoes the change that a killed command left unfinished in folder ("" for the
// current one), then removes its journal, staging files and backups. Only for the holder of the
// folder's lock.
TRecovery recoverfolder(const std::string& folder);

// Whether folder holds the journal of an unfinished change, or the marker of one whose journal is
// in another folder (the lists there lead here through links).
bool hasjournal(const std::string& folder);

// Removes from folder the marker of a change whose journal is gone (a command killed as it began
// the change, or as it ended it); returns its path.
std::optional<std::string> removestalemarker(const std::string& folder);

}  // namespace common
