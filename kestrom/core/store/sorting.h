// The in-place sort of the node store by frequency or by range, for the list orders other than
// alphabetical.
#pragma once

#include <cstdint>

#include "kestrom/core/store/tree_context.h"

namespace kestrom {

// A compare function: 1 when a must come after b, -1 when before, -99 when neither. files is the
// number of input files the run has read, whose counts make a node's range.
using TSortCompare = int (*)(int files, const TWordNode& a, const TWordNode& b);

// Input files (of the first files, at most 32) in which the node has a positive count.
int noderange(int files, const TWordNode& node);
// typefreq descending, then word ascending.
int comparefreq(int files, const TWordNode& a, const TWordNode& b);
// noderange descending, then word ascending.
int comparerange(int files, const TWordNode& a, const TWordNode& b);

// What the sort holds in memory under comparefreq and comparerange: a stretch of at most
// proxies nodes is sorted through 16-byte proxies of its records (with each word's length and
// characters after the 8th), and its records are then moved in windows of at most window records
// (the records of a longer stretch pass through a scratch file beside the overflow file).
struct TSortLimits {
  std::int32_t proxies = 1 << 23;  // at most some 200 MB of proxies and words
  std::int32_t window = 1 << 15;   // 6 MB of records
};

// Sorts nodes lo to hi in place under compare, as if moving whole records through readnode and
// writenode. The pivot is the first node of a stretch; left parts of 20 nodes or fewer go to
// insertion_sort. The left parts are taken in the same order as by recursion, but the pending
// right parts wait on a heap stack, so no input can overflow the call stack. Under comparefreq
// and comparerange a stretch within limits.proxies is sorted through proxies, with the same
// steps and the same reads and writes counted, and each record is then moved once; any other
// compare, and the partitions of a longer stretch, move the records at every step.
void quicksort(const TTreeRun& run, std::int32_t lo, std::int32_t hi, int files,
               TSortCompare compare, const TSortLimits& limits = {});
// Sorts a short stretch lo to hi in place under compare.
void insertion_sort(const TTreeRun& run, std::int32_t lo, std::int32_t hi, int files,
                    TSortCompare compare);

// Appends the spare node (a copy of blanknode) and sorts the whole store under compare.
void sortstore(const TTreeRun& run, int files, TSortCompare compare);

}  // namespace kestrom
