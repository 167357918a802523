// The private folder of a command's work files: the staging file of the list sections, the word
// store's overflow file, the sort's scratch file, a copy of standard input. It is made on first
// use in the system's temporary folder ($TMPDIR, else /tmp), mode 0700, named by the rule of the
// staging files (common/staged_file.h: ".work.PROGRAM-PID-XXXXXX.work") and locked while the
// program runs; it goes with the program, on a stop signal with its files, and after a crash
// with the next command that makes one (removestaleworkfolders). So a run needs no right to
// write the working folder, and two runs there never share a file.
#pragma once

#include <string>
#include <string_view>

namespace common {

// The folder, ending in "/"; made when first asked for (removing the folders that killed
// commands left beside it). IoError, naming the temporary folder, when it cannot be made.
const std::string& workfolder();
// name in the work folder.
std::string workpath(const std::string& name);
// Keeps the folder and its files on disk when the program ends, for a look at what went wrong
// (the word store's fatal error); the next command removes it.
void keepworkfolder();
// Removes the folder with its files now, if it was made; the next workfolder() makes a new one.
void removeworkfolder();

// The path standard input was copied to, copying it whole into the work folder on the first call
// ("standard-input"); the copy is read as often as a run reads its texts. IoError when it cannot
// be read or written.
const std::string& standardinputcopy();
// Whether standardinputcopy has copied it, and whether path is the copy (which shownname shows
// as "standard input").
bool hasstandardinputcopy();
bool isstandardinputcopy(std::string_view path);

// The name "-" takes as an input text, as results and reports name it.
inline constexpr const char* kStandardInputName = "standard input";

}  // namespace common
