// Marked copies of the input texts: every word followed by the number of its list.
#pragma once

#include <string>
#include <vector>

#include "kestrom/core/context/run_context.h"

namespace kestrom {

// The mark written after a word of list number r: none for list 1, "<!>" for no list, else
// "<" + r + ">".
std::string listmark(int list);

// Writes for each input file its marked copy (the name with extension ".mrk"), beginning with a
// legend: each word followed by the mark of its list, after its whole run of word characters. An
// existing copy is replaced only with "Overwrite Marked Texts" on or after an OK. The copy of a
// UTF-8 or UTF-16 text is in the text's encoding and keeps its characters, also those that the
// words were cut around as spaces.
// The texts are lines; screen asks before a copy is replaced, and written names each copy made.
void marktexts(const TListRun& run, Screen& screen, std::vector<std::string>& written,
               const std::vector<std::string>& lines);

}  // namespace kestrom
