// Input file list.
#include "words/core/input_files.h"

#include <algorithm>
#include <cstddef>

namespace words {

// Keeps rc.inputfiles and the screen's file list in step as names are added, and holds
// rc.inputfiles to kMaxInputFiles. A selection has its size checked as a whole and then goes in
// name by name.
bool addinputfile(TRunContext& rc, const std::string& name) {
  if (rc.inputfiles.size() >= kMaxInputFiles) return false;
  rc.inputfiles.push_back(name);
  rc.screen.addinputline(name);
  return true;
}

bool openinputfiles(TRunContext& rc, const std::vector<std::string>& selection) {
  // Checking the sum first makes the add all or nothing: with 60 names chosen, 4 more fit and 5
  // are refused, so addinputfile's result can go unread below.
  if (rc.inputfiles.size() + selection.size() > kMaxInputFiles) {
    rc.screen.confirm("Too many files: " + std::to_string(rc.inputfiles.size()) +
                          " chosen already and " + std::to_string(selection.size()) +
                          " selected, but at most " + std::to_string(kMaxInputFiles) +
                          " can be processed. None of the selected files was added.",
                      TButtons::kOk);
    return false;
  }
  for (const std::string& name : selection) addinputfile(rc, name);
  return true;
}

void keepinputfiles(TRunContext& rc, const std::vector<std::string>& shown) {
  rc.inputfiles.assign(shown.begin(),
                       shown.begin() + static_cast<std::ptrdiff_t>(
                                           std::min<std::size_t>(shown.size(), kMaxInputFiles)));
}

}  // namespace words
