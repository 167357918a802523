// The family tree of the base lists' families, and the lookups in the type tree.
#pragma once

#include <cstdint>
#include <string_view>

#include "kestrom/core/store/tree_context.h"

namespace kestrom {

// Inserts a complete family node under root. False, with nothing inserted, when its headword is
// in the tree already (the caller logs "Serious Error in Add to Fam List!").
bool addtofamlist(const TTreeRun& run, std::int32_t& root, const TWordNode& node, bool& grew);

// Looks word (first 30 characters) up in the type tree under root. Found in the tree: result is
// its node and found tells whether a list has claimed it (listnum not 34). Not in the tree:
// found is false and result.nodenum is -1.
void checklist(const TTreeRun& run, std::int32_t root, std::string_view word, bool& found,
               TWordNode& result);
// typefreq of word's node, 0 when it is not in the tree.
std::int32_t checkfreq(const TTreeRun& run, std::int32_t root, std::string_view word);
// listnum of word's node, 0 when it is not in the tree.
std::int32_t checklistnum(const TTreeRun& run, std::int32_t root, std::string_view word);

}  // namespace kestrom
