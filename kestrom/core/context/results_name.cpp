// Results file naming.
#include "kestrom/core/context/results_name.h"

#include "common/encoding.h"
#include "common/filenames.h"

namespace kestrom {

namespace {
// Derives results file names from a chosen name or an input text, and stores and shows the name
// once any question about overwriting is answered with yes.
constexpr const char* kInfix = "_kestrom.";
}

std::string savename(const std::string& chosen) {
  std::string name = common::changeextension(chosen, ".txt");
  // The test keeps a name that is chosen again from growing: "out.txt" becomes "out_kestrom.txt",
  // which then stays as it is.
  if (name.find(kInfix) == std::string::npos) name = common::infixdots(name, kInfix);
  return name;
}

std::string batchname(const std::string& input) {
  return common::infixdots(common::changeextension(input, ".txt"), kInfix);
}

bool nameresultsfile(TSettings& settings, Screen& screen, const std::string& name, bool ask) {
  if (ask && common::fileexists(name) &&
      !screen.confirm("File " + common::shownname(name) + " exists. Overwrite?",
                      TButtons::kOkCancel))
    return false;
  settings.resultsname = name;
  screen.showresultsname(name);
  return true;
}

bool chooseresultsname(TSettings& settings, Screen& screen, const std::string& chosen) {
  return nameresultsfile(settings, screen, savename(chosen));
}

}  // namespace kestrom
