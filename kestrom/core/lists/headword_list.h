// Extracting the headwords of a base word file into a plain word list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestrom/core/context/run_context.h"
#include "kestrom/core/lists/move_copy.h"

namespace kestrom {

// The settings of the Make Headword List dialog, with the defaults it opens with.
struct THeadwordOptions {
  std::string from = "basewrd1";  // source, a file name without extension in progdir
  std::string to = "headwords";   // target, likewise; always appended to
  bool dryrun = false;            // only log what would be done
};

struct TSplitEntry {
  std::string word;  // upper case, at most 30 characters
  bool member = false;
  bool valid = false;
};

// Takes as word all the text of the line before its first digit (after the member markers of a
// member line), at most 30 characters, without trailing blanks and control characters, upper
// case. Not valid when nothing stands before the first digit.
TSplitEntry splitentry(std::string_view line);

// The question asked before the headwords are appended: how many, from which file to which,
// the first ones, and whether the target is new. Lines are separated by "\r".
std::string headwordquestion(const std::string& source, const std::string& target,
                             bool targetexists, const std::vector<std::string>& headwords);

// Appends the headwords of the source, one a line, to the target and logs "Wrote ... Headwords
// to file ...". The screen is asked headwordquestion first (OK/Cancel); Cancel changes nothing
// and logs so. With options.dryrun every headword is logged instead and no file is touched.
// An I/O failure propagates as common::IoError.
TListEditEnd makeheadwordlist(TSettings& settings, Screen& screen, TProgressLog& log,
                              const THeadwordOptions& options);

}  // namespace kestrom
