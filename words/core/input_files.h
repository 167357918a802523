// The list of input files: at most 64 names, added to by File > Open and taken from by the
// window's Remove and Clear.
#pragma once

#include <string>
#include <vector>

#include "words/core/run_context.h"

namespace words {

// Adds one name to rc.inputfiles and to the screen's file list; false (nothing added) when the
// list holds 64 names already.
bool addinputfile(TRunContext& rc, const std::string& name);

// File > Open with the names of the dialog's selection: adds them in the selection's order.
// A selection that would take the list beyond 64 names is refused whole with a message box;
// returns false then.
bool openinputfiles(TRunContext& rc, const std::vector<std::string>& selection);

// The names the window's list still shows, once some were taken out, become rc.inputfiles (the
// first 64 of them); the screen is not told, since it shows them already.
void keepinputfiles(TRunContext& rc, const std::vector<std::string>& shown);

}  // namespace words
