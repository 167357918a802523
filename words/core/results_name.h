// Naming of the results file: the name File > Save makes of the chosen one, the overwrite
// question, and the switch of its extension by "Results in CSV format".
#pragma once

#include <string>

#include "words/core/run_context.h"

namespace words {

constexpr const char* kResultsInfix = "_result.";
constexpr std::size_t kResultsLabelLength = 80;

// ".csv" when csv, else ".txt", in place of the extension of the file-name part (appended when
// the file name has none).
std::string resultsextension(const std::string& name, bool csv);

// The name File > Save makes of chosen: unless the whole path holds "_result." (case-sensitive),
// every "." of its file-name part becomes "_result."; then the extension of resultsextension.
std::string savename(const std::string& chosen, bool csv);

// Shows the first 80 characters of rc.resultsname on the screen's results label.
void showresultsname(TRunContext& rc);

// Names the results file name itself (the command line's -o FILE): with ask, asks "File <name>
// exists. Overwrite?" when that file exists, and on OK sets rc.resultsname, which then keeps its
// extension whatever the CSV box says, and the label. Returns false, changing nothing, on Cancel.
bool nameresultsfile(TRunContext& rc, const std::string& name, bool ask = true);

// File > Save with the chosen full name: forms the name by savename (the extension after the
// "Results in CSV format" box), asks "File <name> exists. Overwrite?" when that file exists, and
// on OK sets rc.resultsname and the label. Returns false, changing nothing, on Cancel.
bool chooseresultsname(TRunContext& rc, const std::string& chosen);

// A click on "Results in CSV format": a chosen results name takes the extension the box now asks
// for, without a question. Does nothing before a name is chosen, nor to a name given as is.
void CSVFormatClick(TRunContext& rc);

}  // namespace words
