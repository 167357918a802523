// Naming of results files: the name chosen with File > Save, and the name of each file's
// results in a batch.
#pragma once

#include <string>

#include "kestrom/core/context/run_context.h"

namespace kestrom {

// The chosen name with extension ".txt" and, unless it holds "_kestrom." already, every "." of
// its file-name part replaced by "_kestrom.".
std::string savename(const std::string& chosen);
// The results name of an input file in a batch: ".txt" extension, every "." of the file-name
// part replaced by "_kestrom.".
std::string batchname(const std::string& input);

// Names the results file name itself (the command line's -o FILE), with ask after asking whether
// an existing file may be overwritten. Returns false (and changes nothing) on Cancel.
bool nameresultsfile(TSettings& settings, Screen& screen, const std::string& name, bool ask = true);

// File > Save with the chosen name: nameresultsfile with savename(chosen).
bool chooseresultsname(TSettings& settings, Screen& screen, const std::string& chosen);

}  // namespace kestrom
