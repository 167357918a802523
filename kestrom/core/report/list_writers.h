// The list sections of the results file: types and families of each base list and types in no
// list, written into the staging file.
#pragma once

#include <cstdint>
#include <string>

#include "kestrom/core/run/run_context.h"

namespace kestrom {

// "\t    F1" ... : one header per input file, or the header of file 1 alone in a batch.
std::string filecolumnheaders(const TOptions& options, const TRunControl& control);

// An empty line, the header line of a type list, the rows of list L (1..basefilecount or 34)
// and an empty line.
void writetypesection(TRunContext& rc, int list);
// Completes the caller's title line with the family column headers, then the rows of list L
// (100 x n) and an empty line.
void writefamsection(TRunContext& rc, int list);

// The qualifying rows of one tree in word order.
void writetypelist(TRunContext& rc, std::int32_t root, int list);
void writefamlist(TRunContext& rc, std::int32_t root, int list);
// The qualifying rows of list L in node-number order.
void dumpsort(TRunContext& rc, int list);

}  // namespace kestrom
