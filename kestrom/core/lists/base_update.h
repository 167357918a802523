// Writing the counts observed in the texts back into the base word files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/staged_file.h"
#include "common/textfile.h"
#include "kestrom/core/context/run_context.h"

namespace kestrom {

// The base word files of a run written anew, with the observed counts added to the written ones
// (or in their place with "Zero BaseWords"). Each is read as the press has left it so far (a
// batch adds text after text) and staged; a run that did all it was asked hands its lists to
// the press, which puts them in place together at its end (commitlists), so that a run or press
// that fails changes no list.
class TListUpdate {
 public:
  TListUpdate(const TListRun& run, common::TFolderCommit& press) : run_(run), press_(press) {}
  TListUpdate(const TListUpdate&) = delete;
  TListUpdate& operator=(const TListUpdate&) = delete;

  // Stages every base word file that loading reads (same switches), while the trees can still
  // be searched. A list that cannot be read or written is logged as an "ERROR" line naming the
  // file and the system's reason, sets run.control.failed and is left out; the others go on.
  void stage();
  // Hands the staged lists to the press.
  void accept() { press_.absorb(staged_); }
  // Gives the staged lists up; the press keeps what it had.
  void discard() { staged_.discard(); }

 private:
  TListRun run_;
  common::TFolderCommit& press_;
  common::TFolderCommit staged_{""};
};

// Puts the lists staged in press in place as one change and names them in written. When one
// cannot be replaced, none is changed: that is logged as an "ERROR" line and sets
// control.failed.
void commitlists(TRunControl& control, TProgressLog& log, common::TFolderCommit& press,
                 std::vector<std::string>& written);

// The bytes of one base word file, given as read, after the update: each line with a word gets
// the run's count (added to its own, or in its place with "Zero BaseWords") and every other
// byte stays (updatedlist in list_rewrite.h).
std::string updatedbasefile(const TListRun& run, std::string bytes);

}  // namespace kestrom
