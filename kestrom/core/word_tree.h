// The type tree: one node per distinct word form of the texts, with its token counts.
#pragma once

#include <cstdint>

#include "kestrom/core/run_context.h"

namespace kestrom {

// Inserts word (1 to 30 characters, upper case) under root, or counts one more occurrence of
// it in the filefreq slot rc.curslot. grew tells whether the tree under root grew in height.
void addtowrdlist(TRunContext& rc, std::int32_t& root, const TShortText& word, bool& grew);

}  // namespace kestrom
