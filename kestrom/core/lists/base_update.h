// Writing the counts observed in the texts back into the base word files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/staged_file.h"
#include "common/textfile.h"
#include "kestrom/core/run/run_context.h"

namespace kestrom {

// The base word files of a run written anew, with the observed counts added to the written ones
// (or in their place with "Zero BaseWords"), and put in place when the run has written all else:
// a run that fails before then gives them up, so that it changes no list.
class TListUpdate {
 public:
  // The lists put in place are named in written.
  TListUpdate(const TListRun& run, std::vector<std::string>& written)
      : run_(run), written_(written) {}
  ~TListUpdate();  // gives up the lists not put in place
  TListUpdate(const TListUpdate&) = delete;
  TListUpdate& operator=(const TListUpdate&) = delete;

  // Writes every base word file that loading reads (same switches) to its ".tmp" staging file
  // beside it (common::TStaging::kFixed), while the trees can still be searched. A list that
  // cannot be read or written is logged as an "ERROR" line naming the file and the system's
  // reason, sets run.control.failed and is left out; the others go on.
  void stage();
  // Whether every list was staged.
  bool complete() const { return complete_; }
  // Puts the staged lists in place, each keeping its name on disk, and names them in written
  // where they were written; one that cannot be renamed is logged as above.
  void commit();
  // Gives the staged lists up, leaving every list as it was.
  void discard();

 private:
  struct TStaged {
    std::string path;
    std::unique_ptr<common::TStagedFile> file;
  };
  TListRun run_;
  std::vector<std::string>& written_;
  std::vector<TStaged> staged_;
  bool complete_ = true;
  std::size_t writtenat_ = 0;
};

// Stages and puts in place every base word file at once (TListUpdate): a list that fails is
// logged and left as it was, and the others are still updated.
void updatebaselists(const TListRun& run, std::vector<std::string>& written);

// Writes the updated lines of one base word file to out: blank and comment lines as they are,
// lines with a word as the written form of their entry with the new count, others dropped.
void updatebasefile(const TListRun& run, const std::vector<std::string>& lines,
                    common::TextWriter& out);

}  // namespace kestrom
