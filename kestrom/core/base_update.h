// Writing the counts observed in the texts back into the base word files.
#pragma once

#include <string>
#include <vector>

#include "common/textfile.h"
#include "kestrom/core/run_context.h"

namespace kestrom {

// Rewrites every base word file that loading reads (same switches) with the observed counts
// added to the written ones, or in their place with "Zero BaseWords". Each file is written
// completely to a ".tmp" file beside it, synced, and renamed over the file it came from, which
// keeps its name on disk. A failure leaves the old file as it was, is logged as an "ERROR" line
// naming the file and the system's reason, and the run goes on with the next file.
void updatebaselists(TRunContext& rc);

// Writes the updated lines of one base word file to out: blank and comment lines as they are,
// lines with a word as the written form of their entry with the new count, others dropped.
void updatebasefile(TRunContext& rc, const std::vector<std::string>& lines,
                    common::TextWriter& out);

}  // namespace kestrom
