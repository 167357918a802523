// The stop list: words set apart under list number 33.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kestrom/core/context/run_context.h"

namespace kestrom {

// The "Use Stop List" box was clicked. chosen is the file picked in the stop-file dialog, or
// nothing when the dialog was cancelled (the dialog is shown only when the box is now ticked).
// Unticking drops the stop list; a cancelled dialog unticks the box. A file that cannot be read
// (missing, a folder) is reported with a box ("File NAME does not exist") whose OK keeps the box
// ticked without a list, settings.stopproblem saying why: a press is refused until a list is
// chosen that can be read.
void UseStopListClick(TSettings& settings, Screen& screen, TProgressLog& log,
                      const std::optional<std::string>& chosen);

// The stop list a request names (--stop FILE): read as readstoplist reads it, or, when it
// cannot be read, no list and settings.stopproblem saying why (false), without a box.
bool takestoplist(TSettings& settings, TProgressLog& log, const std::string& name);

// Adds the first 30 characters of every line of the file, upper-cased, to settings.stopwords
// (made when there is none). A failed read leaves no list, settings.stopproblem saying why, and
// raises common::IoError.
void readstoplist(TSettings& settings, TProgressLog& log, const std::string& name);

// Whether word is in the stop list (without regard to letter case); false without a stop list.
bool isstopword(const TSettings& settings, std::string_view word);

// Moves every type still in no list that is a stop word to list 33, taking it off othertypes
// and its tokens off totaltokens.
void processstopwords(const TListRun& run);

}  // namespace kestrom
