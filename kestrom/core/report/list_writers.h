// The list sections of the results file: types and families of each base list and types in no
// list, written into the staging file.
#pragma once

#include <cstdint>
#include <string>

#include "common/textfile.h"
#include "kestrom/core/context/run_context.h"
#include "kestrom/core/store/store_walk.h"

namespace kestrom {

// "\t    F1" ... : one header per file column.
std::string filecolumnheaders(int files);

// What the writers of the list sections read of a run: the walk over its rows (counted, as the
// results file prints the counters), whether a row carries its numbers, the number of file
// columns and the staging file the sections go to.
struct TSectionWriter {
  TWalkRun walk;
  bool numbers;
  int files;
  common::TextWriter& out;
};
// The section writer of the run in rc, writing into its files.tempfile.
TSectionWriter sectionwriter(TRunContext& rc);

// An empty line, the header line of a type list, the rows of list L (1..basefilecount or 34)
// and an empty line.
void writetypesection(const TSectionWriter& writer, int list);
// Completes the caller's title line with the family column headers, then the rows of list L
// (100 x n) and an empty line.
void writefamsection(const TSectionWriter& writer, int list);

// The qualifying rows of one tree in word order.
void writetypelist(const TSectionWriter& writer, std::int32_t root, int list);
void writefamlist(const TSectionWriter& writer, std::int32_t root, int list);
// The qualifying rows of list L in node-number order.
void dumpsort(const TSectionWriter& writer, int list);

}  // namespace kestrom
