// The JSON document of a finished counting run: the program, the time and options of the run,
// its totals and input files, and every word in frequency order with its rank and shares.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "common/textfile.h"
#include "common/timestamp.h"
#include "words/core/run_context.h"

namespace words {

// Raises common::IoError naming path, with the system's reason, when the document could not be
// written there: its folder is missing, is not a folder or is not writable, or path is a folder.
// It may not be one of inputs, the class file classfile or the results file results either,
// under whatever name. "-" (standard output) is always accepted. A run checks this before it
// reads a text, so a bad name costs no scan.
void checkjsontarget(const std::string& path, const std::vector<std::string>& inputs = {},
                     const std::string& classfile = "", const std::string& results = "");

// Writes the document of the run that rc has just finished (countwords returned true, the trees
// still hold its words) to out, in UTF-8. The words come in the frequency list's order; the count
// tree is built here when the run did not write that list. Percentages are rounded to 4 decimals,
// the cumulative one summed before rounding, as the results file sums it. The rows are written as
// they are walked, so the whole document is never held in memory.
void writejson(TRunContext& rc, std::string_view version, common::TextWriter& out);

// writejson into path: the document is written to a staging file beside it (common::TStagedFile),
// flushed to the disk and renamed over path, so a failure leaves no partial document and any
// earlier file as it was; "-" is standard output, and a FIFO or a device is written in place.
// Staging files killed commands left in path's folder are removed first, each named in the memo.
// An existing file is replaced without a question. IoError propagates.
void savejson(TRunContext& rc, std::string_view version, const std::string& path);

// The ISO 8601 local time of when, with its offset from UTC: "2024-05-01T14:03:09+02:00".
using common::isolocaltime;

}  // namespace words
