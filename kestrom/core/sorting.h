// The in-place sort of the node store by frequency or by range, for the list orders other than
// alphabetical.
#pragma once

#include <cstdint>

#include "kestrom/core/run_context.h"

namespace kestrom {

// A compare function: 1 when a must come after b, -1 when before, -99 when neither.
using TSortCompare = int (*)(const TRunContext& rc, const TWordNode& a, const TWordNode& b);

// Input files (of the first fileindex, at most 32) in which the node has a positive count.
int noderange(const TRunContext& rc, const TWordNode& node);
// typefreq descending, then word ascending.
int comparefreq(const TRunContext& rc, const TWordNode& a, const TWordNode& b);
// noderange descending, then word ascending.
int comparerange(const TRunContext& rc, const TWordNode& a, const TWordNode& b);

// Sorts nodes lo to hi in place under compare, as if moving whole records through readnode and
// writenode. The pivot is the first node of a stretch; left parts of 20 nodes or fewer go to
// insertion_sort. The left parts are taken in the same order as by recursion, but the pending
// right parts wait on a heap stack, so no input can overflow the call stack. Under comparefreq
// and comparerange a stretch of up to 65536 nodes is sorted through small proxies of its records
// held in memory, with the same steps and the same reads and writes counted, and each record is
// then moved once; any other compare moves the records at every step.
void quicksort(TRunContext& rc, std::int32_t lo, std::int32_t hi, TSortCompare compare);
// Sorts a short stretch lo to hi in place under compare.
void insertion_sort(TRunContext& rc, std::int32_t lo, std::int32_t hi, TSortCompare compare);

// Appends the spare node (a copy of blanknode) and sorts the whole store under compare.
void sortstore(TRunContext& rc, TSortCompare compare);

}  // namespace kestrom
