// The results report that ends a run.
#pragma once

#include "kestrom/core/run_context.h"

namespace kestrom {

// Writes the report of the run into the results file, closes it and releases the node blocks.
void writeresults(TRunContext& rc);

}  // namespace kestrom
