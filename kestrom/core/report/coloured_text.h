// The texts of the HTML report, each word coloured by its category.
#pragma once

#include "kestrom/core/report/export_parts.h"

namespace kestrom::exports {

// Writes the texts section of the HTML report: the first 200 KB of each text of info, read again
// and cut by the scan's token stream, each word in the style of its list (found in one pass over
// rows), a name found in the texts as known, a stop word greyed; the text as its file has it.
void writecolouredtexts(TReportFile& file, const TReportRun& run, const TRowSource& rows,
                        const TProfile& profile, const TRunInfo& info);

}  // namespace kestrom::exports
