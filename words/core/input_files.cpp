// Input file list.
#include "words/core/input_files.h"

namespace words {

bool addinputfile(TRunContext& rc, const std::string& name) {
  if (rc.inputfiles.size() >= kMaxInputFiles) return false;
  rc.inputfiles.push_back(name);
  rc.screen.addinputline(name);
  return true;
}

bool openinputfiles(TRunContext& rc, const std::vector<std::string>& selection) {
  // The whole selection is measured before the first name is added, so a refusal leaves the list
  // as it was: with 60 names held, 4 more pass and 5 are refused.
  if (rc.inputfiles.size() + selection.size() > kMaxInputFiles) {
    rc.screen.confirm("Too many files: " + std::to_string(rc.inputfiles.size()) +
                          " chosen already and " + std::to_string(selection.size()) +
                          " selected, but at most " + std::to_string(kMaxInputFiles) +
                          " can be processed. None of the selected files was added.",
                      TButtons::kOk);
    return false;
  }
  // The sum was checked above, so addinputfile cannot return false here and its result is ignored.
  for (const std::string& name : selection) addinputfile(rc, name);
  return true;
}

}  // namespace words
