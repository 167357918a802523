// The reports a run writes beside its results file, from the same profile: an HTML report, a JSON
// document and a CSV table.
#pragma once

#include <string>

#include "kestrom/core/profile.h"
#include "kestrom/core/run_context.h"

namespace kestrom {

// The paths of the reports asked for; an empty path is not written.
struct TExportNames {
  std::string html, json, csv;
  bool any() const { return !html.empty() || !json.empty() || !csv.empty(); }
};

// The path a report takes in the run of rc: name itself, or in a batch run name with the stem of
// the run's text put before its extension ("report.html" for "texts/a.txt" gives "report_a.html").
std::string exportname(const TRunContext& rc, const std::string& name);

// A profile writer that writes the reports named in names for each run. Each report is written to
// a temporary file beside it and renamed into place, so a failed run leaves no half-written file.
TProfileWriter exportwriter(const TExportNames& names);

// Empty when each report named can be created in its folder and is none of inputs; otherwise one
// message per line for those that cannot, as "cannot write out/report.html: No such file or
// directory".
std::string checkexports(const TExportNames& names, const std::vector<std::string>& inputs = {});

// The HTML report written beside a results file: "out_kestrom.txt" gives "out_kestrom.html".
std::string htmlbeside(const std::string& resultsname);

// The colour of list k (1..32) in charts and marked text, and of words in no list (k = 0), as
// "#rrggbb". Lists 1 to 7 take colours that readers with a colour-vision deficiency tell apart;
// words in no list take vermilion, which no list shares.
std::string listcolour(int k);

}  // namespace kestrom
