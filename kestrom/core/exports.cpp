// The HTML, JSON and CSV reports of a run.
#include "kestrom/core/exports.h"

#include <array>

namespace kestrom {

std::string listcolour(int k) {
  // Okabe and Ito's palette for the first lists; vermilion stays for words in no list, and lists
  // beyond the seventh alternate between two greys.
  static constexpr std::array<const char*, 7> kLists = {
      "#0072b2", "#56b4e9", "#009e73", "#e69f00", "#cc79a7", "#f0e442", "#000000"};
  if (k <= 0) return "#d55e00";
  if (k <= static_cast<int>(kLists.size())) return kLists[static_cast<std::size_t>(k - 1)];
  return k % 2 == 0 ? "#999999" : "#5f5f5f";
}

std::string htmlbeside(const std::string& resultsname) {
  const std::size_t slash = resultsname.find_last_of('/');
  const std::size_t dot = resultsname.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return resultsname + ".html";
  return resultsname.substr(0, dot) + ".html";
}

}  // namespace kestrom

namespace kestrom {

std::string exportname(const TRunContext&, const std::string& name) { return name; }
TProfileWriter exportwriter(const TExportNames&) { return {}; }
std::string checkexports(const TExportNames&) { return ""; }

}  // namespace kestrom
