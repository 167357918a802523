// The word scanner of the profiler: character classes of a run, words cut from a line, and
// the scan of one input file into the type tree.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/charclasses.h"
#include "common/textfile.h"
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

// Whether the text at path holds a word as the scan cuts them with classes; it reads up to the
// first one, so a text without words (empty, or digits and signs only) is read whole. A text
// still being written is read through feed (common::LineReader).
bool holdsaword(const std::string& path, const common::TCharClasses& classes,
                std::shared_ptr<common::TTextFeed> feed = nullptr);

// The class file that cuts the words of a press over lists, and where it comes from: with a list
// set's class file (lists.setclasses), the one of the working folder lists.classdir when it has
// one, else the set's; without, classfilepath(lists.progdir). A file that is not there leaves the
// built-in table (kNone, path the name looked for).
struct TClassChoice {
  std::string path;
  TClassSource source = TClassSource::kNone;
};
TClassChoice chooseclassfile(const TListSettings& lists);

// Reads the input file name, logs its progress and inserts every word into the type tree, with
// the evidence for proper nouns when detectnames (the press's TListSettings::detectnames).
// A WordPerfect document is logged and skipped. A document whose text fails while it is read
// (see common::TTextIntake) throws its TDocumentError.
void scanfile(TRunContext& rc, const std::string& name, bool detectnames = true);

}  // namespace kestrom
