// The stop list: words set apart under list number 33.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kestrom/core/run/run_context.h"

namespace kestrom {

// The "Use Stop List" box was clicked. chosen is the file picked in the stop-file dialog, or
// nothing when the dialog was cancelled (the dialog is shown only when the box is now ticked).
// Unticking drops the stop list; a cancelled dialog unticks the box; a missing file is reported
// with a box whose OK keeps the box ticked with an empty stop list.
void UseStopListClick(TSettings& settings, Screen& screen, TProgressLog& log,
                      const std::optional<std::string>& chosen);

// Adds the first 30 characters of every line of the file, upper-cased, to settings.stopwords.
void readstoplist(TSettings& settings, TProgressLog& log, const std::string& name);

// Whether word is in the stop list (without regard to letter case); false without a stop list.
bool isstopword(const TSettings& settings, std::string_view word);

// Moves every type still in no list that is a stop word to list 33, taking it off othertypes
// and its tokens off totaltokens.
void processstopwords(const TListRun& run);

}  // namespace kestrom
