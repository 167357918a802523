// The counting run behind "Process Files": checks, counting the words of every input file in the
// word tree, progress on the screen, and the results file in the text or comma-separated layout.
#pragma once

#include <chrono>
#include <string>

#include "words/core/run_context.h"

namespace words {

// The class file of the counting program, looked up in the start-up directory.
constexpr const char* kClassFileName = "talvik.txt";

// The messages of a run without texts and of one without a results file.
constexpr const char* kNoInputFile = "No file selected, use the open option to select a file";
constexpr const char* kNoResultsFile =
    "No Save file selected, use the save option to select a file";

// The message of a run with neither "Alphabetically" nor "By Frequency" ticked.
constexpr const char* kNothingToWrite =
    "Nothing to write: tick \"Alphabetically\" or \"By Frequency\", or both";

// The message boxes of a run that every input file was skipped from: none could be opened, or
// some held no words.
constexpr const char* kNoneReadable = "None of the input files could be read, can't continue!";
constexpr const char* kNoWords = "No words in the input files, can't continue!";

// One press of "Process Files" with the selections of rc, writing the lists of choice (kept in
// rc.lists); no check box is read. Returns true when the results file was written; false when the
// run stopped at a check, after its message box. The results file is written beside itself and
// renamed into place at the end, so a run that stops leaves an earlier one as it was. An input file
// that cannot be opened (missing, unreadable, a folder), or that holds no word (empty, digits
// only), is skipped: it goes to rc.skippedfiles and
// screen.inputskipped, its memo line follows the count, the others are counted and written, and a
// message box says so at the end; when every one is skipped the run stops. A results file that
// cannot be written, or an input file that fails while it is read, raises common::IoError; files
// are closed on the way out.
bool countwords(TRunContext& rc, const TListChoice& choice);

// countwords with the lists the screen's check boxes ask for at this moment.
bool countwords(TRunContext& rc);

// "dd/mm/yy hh:mm:ss " in local time.
std::string formatdatetime(std::chrono::system_clock::time_point when);
// "hh:mm:ss:zzz " of an elapsed time (hours 00 to 23; a negative time shows as zero).
std::string formatelapsed(std::chrono::system_clock::duration elapsed);

}  // namespace words
