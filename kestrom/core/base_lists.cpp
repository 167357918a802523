// Base word file names and their repair.
#include "kestrom/core/base_lists.h"

#include <cstdio>

#include "common/filenames.h"
#include "kestrom/core/progress.h"

namespace kestrom {

std::string basewrdname(int n) { return "BASEWRD" + std::to_string(n); }

// Joins progdir, which must end with a separator, to the name found on disk, so a file called
// "basewrd1.TXT" is opened under that spelling on a case-sensitive system.
std::optional<std::string> findbasefile(const TRunContext& rc, int n) {
  auto found = common::findnocase(rc.progdir, basewrdname(n) + ".txt");
  if (!found) return std::nullopt;
  return rc.progdir + *found;
}

bool fixbasename(TRunContext& rc, const std::string& directory, const std::string& name) {
  // The dot ends the name, so a search for BASEWRD1 does not offer BASEWRD10.txt for renaming.
  auto candidates = common::listprefixnocase(directory, name + ".");
  if (candidates.empty()) return true;
  const std::string& found = candidates.front();
  if (!rc.screen.confirm("The file " + name + ".txt\rseems to be called: " + found +
                             "\rWould you like me to fix this?",
                         true))
    return true;
  // std::rename gives 0 on success, and false here means that the file is no longer missing.
  if (std::rename((directory + found).c_str(), (directory + name + ".txt").c_str()) == 0)
    return false;
  writeprogress(rc, "Couldn't Rename " + found + "cannot run", "ERROR", 0);
  return true;
}

}  // namespace kestrom
