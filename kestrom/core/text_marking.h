// Marked copies of the input texts: every word followed by the number of its list.
#pragma once

#include <string>
#include <vector>

#include "kestrom/core/run_context.h"

namespace kestrom {

// The mark written after a word of list number r: none for list 1, "<!>" for no list, else
// "<" + r + ">".
std::string listmark(int list);

// Writes for each input file its marked copy (the name with extension ".mrk"), beginning with a
// legend. An existing copy is replaced only with "Overwrite Marked Texts" on or after an OK. The
// copy of a UTF-8 or UTF-16 text is in the text's encoding and keeps its characters, also those
// that the words were cut around as spaces.
void marktexts(TRunContext& rc, const std::vector<std::string>& lines);

// The marked form of one line of text (without line end).
std::string markline(TRunContext& rc, const std::string& line);

}  // namespace kestrom
