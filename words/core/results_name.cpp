// Results file naming.
#include "words/core/results_name.h"

#include "common/encoding.h"
#include "common/filenames.h"

namespace words {

// Forms the results file's name and keeps rc.resultsname and the screen's label in step. Both ways
// of naming end in askandname, which changes rc only once the overwrite question is settled; its
// asgiven flag later decides whether CSVFormatClick may change the extension.
std::string resultsextension(const std::string& name, bool csv) {
  return common::changeextension(name, csv ? ".csv" : ".txt");
}

std::string savename(const std::string& chosen, bool csv) {
  std::string name = chosen;
  // "my.notes.doc" becomes "my_result.notes_result.doc" and then ends in ".txt" or ".csv". A path
  // that already holds the infix gets no second one.
  if (name.find(kResultsInfix) == std::string::npos) name = common::infixdots(name, kResultsInfix);
  return resultsextension(name, csv);
}

void showresultsname(TRunContext& rc) {
  rc.screen.showresultsname(rc.resultsname.substr(0, kResultsLabelLength));
}

namespace {
bool askandname(TRunContext& rc, const std::string& name, bool asgiven, bool ask = true) {
  // Without ask, the file is not even looked for.
  if (ask && common::fileexists(name) &&
      !rc.screen.confirm("File " + common::shownname(name) + " exists. Overwrite?",
                         TButtons::kOkCancel))
    return false;
  rc.resultsname = name;
  rc.resultsnameasgiven = asgiven;
  showresultsname(rc);
  return true;
}
}  // namespace

bool nameresultsfile(TRunContext& rc, const std::string& name, bool ask) {
  return askandname(rc, name, true, ask);
}

bool chooseresultsname(TRunContext& rc, const std::string& chosen) {
  return askandname(rc, savename(chosen, rc.screen.option(TOption::kCsvFormat)), false);
}

void CSVFormatClick(TRunContext& rc) {
  if (rc.resultsname.empty() || rc.resultsnameasgiven) return;
  rc.resultsname = resultsextension(rc.resultsname, rc.screen.option(TOption::kCsvFormat));
  showresultsname(rc);
}

}  // namespace words
