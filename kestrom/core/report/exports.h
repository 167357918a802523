// The reports a run writes beside its results file, from the same profile: an HTML report, a JSON
// document and a CSV table; and the overview of the texts of a run or of a batch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kestrom/core/context/run_context.h"
#include "kestrom/core/report/profile.h"

namespace kestrom {

// The paths of the reports asked for; an empty path is not written.
struct TExportNames {
  std::string html, json, csv;
  // The overview, one row per text: written by a TOverview, at the end of a batch.
  std::string overview{};
  // Whether a report of each run is asked for (the overview aside).
  bool any() const { return !html.empty() || !json.empty() || !csv.empty(); }
};

// The path a report takes in the run of rc in press: name itself, or in a batch run name with the
// stem of the run's text put before its extension ("report.html" for "texts/a.txt" gives
// "report_a.html").
std::string exportname(const TRunContext& rc, const TPress& press, const std::string& name);
// The path a report named name takes for the text of a batch run.
std::string batchexportname(const std::string& name, const std::string& text);
// The paths of the reports of names (the overview aside) for the text of a batch run.
std::vector<std::string> batchexportnames(const TExportNames& names, const std::string& text);

// A profile writer that writes the reports named in names for each run. Each report is written to
// a temporary file beside it and renamed into place, so a failed run leaves no half-written file.
TProfileWriter exportwriter(const TExportNames& names);

// The overview of a run, or of every run of a batch: one row per text with its tokens and types,
// its tokens and their share per numbered list, supplementary list, names found and words in
// none of them, its cumulative coverage by the lists and the lists that reach 95 % and 98 %, by
// the lists alone and with the known words. A CSV table as the CSV report writes it.
class TOverview {
 public:
  explicit TOverview(std::string path);
  // A profile writer that adds the texts of each run to the overview.
  TProfileWriter writer();
  bool empty() const;
  // The table of the rows gathered so far, after the byte-order mark if mark.
  std::string text(bool mark = true) const;
  // Writes text() to the path, through a temporary file renamed into place; standard output and
  // other devices get it without the mark (exports::csvmark).
  void write() const;

 private:
  struct TState;
  std::string path_;
  std::shared_ptr<TState> state_;
};

// Empty when each report named can be created in its folder and is none of inputs; otherwise one
// message per line for those that cannot, as "cannot write out/report.html: No such file or
// directory". "-" is standard output, which takes one report at most.
std::string checkexports(const TExportNames& names, const std::vector<std::string>& inputs = {});

// The HTML report written beside a results file: "out_kestrom.txt" gives "out_kestrom.html".
std::string htmlbeside(const std::string& resultsname);

// The colour of list k (1..32) in charts and marked text, and of words in no list (k = 0), as
// "#rrggbb". Lists 1 to 7 take colours that readers with a colour-vision deficiency tell apart;
// words in no list take vermilion, which no list shares.
std::string listcolour(int k);
// The known words beyond the lists (supplementary lists, names found): a light sand under a
// darker hatch, apart from every list's colour.
std::string knowncolour();
std::string knownhatch();

}  // namespace kestrom
