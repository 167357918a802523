// The results report that ends a run, written from its profile: summary table, sizes of the
// lists, tables of ranges, the lists, time and statistics.
#pragma once

#include <string>

#include "common/textfile.h"
#include "kestrom/core/context/run_context.h"
#include "kestrom/core/report/profile.h"

namespace kestrom {

// Opens files.resultsfile for settings.resultsname as a staging file beside it (see
// common::openstaged) in encoding, so that an earlier file of that name stays as it is until the
// results are complete. A failure to create it raises common::IoError naming the results file.
void openresultsfile(const TSettings& settings, TRunFiles& files, common::TEncoding encoding);
// Closes the results file, flushed to the disk, renames it into place as settings.resultsname
// and adds that name to files.written. On failure the temporary file is deleted, an earlier
// results file stays as it was, and common::IoError propagates.
void commitresults(const TSettings& settings, TRunFiles& files);
// Closes and deletes an unfinished results file without raising; an earlier results file stays.
void discardresults(TRunFiles& files);

// Writes the heading of the summary table to the results file out; it precedes the stop-word
// pass in the file.
void writeresultshead(common::TextWriter& out);
// Writes the rest of the report of the run over the press's lists into the results file and puts
// it in place (commitresults).
void writeresults(TRunContext& rc, const TListSettings& lists, const TProfile& profile);
// Writes the summary table of profile.
void writesummary(const TProfile& profile, common::TextWriter& out);

// a of b as a percentage with one decimal, right-aligned in 4 ("  0.0" style; 100.0 takes 5);
// 0.0 when b is 0.
std::string writepercent(std::int64_t a, std::int64_t b);
// Appends the description of s seconds: "61 Seconds or 1 Minute 1 Seconds ".
void formatseconds(std::int64_t s, std::string& text);

}  // namespace kestrom
