// Moving or copying the families of one base word file to another by their counts.
#pragma once

#include <optional>
#include <string>

#include "kestrom/core/run_context.h"

namespace kestrom {

enum class TCountTest { kGreaterThan, kEqualTo, kLessThan };

// The settings of the Move/Copy dialog, with the defaults it opens with.
struct TMoveCopyOptions {
  std::string from = "basewrd1";  // source, a file name without extension in progdir
  std::string to = "basewrd4";    // target, likewise
  TCountTest test = TCountTest::kEqualTo;
  std::string number = "0";    // the number compared with; not an integer counts as 0
  bool copywords = false;      // copy: the source is not changed
  bool headwordsonly = false;  // write the headword lines only; the source is not changed
  bool familytotals = false;   // test each family's total instead of each word's count
  bool append = true;          // add to an existing target instead of replacing it
};

// Writes the families of the source that pass the count test to the target and, for a move,
// takes them out of the source (their comment and empty lines stay). The target is written and
// closed before the source is rewritten through a ".tmp" file renamed over it, so a failure can
// duplicate families but never lose one. Logs "Wrote ... families out of ..." when done.
// Returns false, changing no file, when the source is missing or is the target.
// An I/O failure propagates as common::IoError.
bool movecopybasewords(TRunContext& rc, const TMoveCopyOptions& options);

// The source and target of a list-editing job, each named by a file name without extension in
// progdir: the files as they are on disk (letter case ignored), or as named when missing.
struct TListFiles {
  std::string source;
  std::string target;
  std::string targetname;  // progdir + name + ".txt", as messages show it
};

// Makes progdir the current directory when it is empty, then finds both files. Logs a missing
// source ("doesn't exist!") or a source that is also the target, and returns nothing then.
std::optional<TListFiles> findlistfiles(TRunContext& rc, const std::string& from,
                                        const std::string& to);

}  // namespace kestrom
