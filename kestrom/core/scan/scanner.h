// The word scanner of the profiler: character classes of a run, words cut from a line, and
// the scan of one input file into the type tree.
#pragma once

#include <string>
#include <string_view>

#include "common/charclasses.h"
#include "kestrom/core/context/run_context.h"

namespace kestrom {

inline constexpr const char* kClassFileName = "kestrom.txt";

// Loads the class table settings.charclasses from progdir + "kestrom.txt" (matched without regard
// to letter case), or the default table. A code below 65 never starts a word here, since the trees
// have roots only for first characters 65 to 255: a class file that makes one a word start gets it
// as word-internal instead. A class file that then lets no character start a word is logged as
// an "ERROR" naming it, and false is returned: no run can find a word with it.
bool loadcharclasses(TSettings& settings, TProgressLog& log);
// The same from the class file path, found before (classfilepath).
bool loadcharclasses(TSettings& settings, TProgressLog& log, const std::string& path);

// progdir + "kestrom.txt" as it is named on disk, matched without regard to letter case; the
// name itself when there is none. It reads the whole folder when the name is not there as
// written, so a press looks it up once.
std::string classfilepath(const std::string& progdir);

// Reads the input file name, logs its progress and inserts every word into the type tree, with
// the evidence for proper nouns when detectnames (the press's TListSettings::detectnames).
// A WordPerfect document is logged and skipped. A document whose text fails while it is read
// (see common::TTextIntake) throws its TDocumentError.
void scanfile(TRunContext& rc, const std::string& name, bool detectnames = true);

}  // namespace kestrom
