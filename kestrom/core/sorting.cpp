// Sorting the node store.
#include "kestrom/core/sorting.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kestrom {

namespace {

constexpr std::int32_t kInsertionLimit = 20;

int byword(const TWordNode& a, const TWordNode& b) {
  int order = compareword(a.word, b.word);
  return order > 0 ? 1 : (order < 0 ? -1 : -99);
}

int bykey(std::int32_t a, std::int32_t b) { return a < b ? 1 : -1; }

// One partition of lo..hi around the record at lo; returns the pivot's final position.
std::int32_t partition(TRunContext& rc, std::int32_t lo, std::int32_t hi, TSortCompare compare) {
  TWordNode pivot;
  TWordNode x;
  readnode(rc, lo, pivot, "quicksort");
  std::int32_t i = lo;
  std::int32_t j = hi;
  if (j > i) {
    do {
      readnode(rc, j, x, "quicksort");
      while (compare(rc, x, pivot) == 1) {
        --j;
        readnode(rc, j, x, "quicksort");
      }
      readnode(rc, j, x, "quicksort");
      writenode(rc, i, x);
      readnode(rc, i, x, "quicksort");
      while (j > i && compare(rc, x, pivot) != 1) {
        ++i;
        readnode(rc, i, x, "quicksort");
      }
      readnode(rc, i, x, "quicksort");
      writenode(rc, j, x);
    } while (j > i);
  }
  writenode(rc, i, pivot);
  return i;
}

}  // namespace

int noderange(const TRunContext& rc, const TWordNode& node) {
  const int files = std::min(rc.control.fileindex, TFileFreqs::kSlots);
  int range = 0;
  for (int k = 1; k <= files; ++k)
    if (node.filefreq[k] > 0) ++range;
  return range;
}

int comparefreq(const TRunContext&, const TWordNode& a, const TWordNode& b) {
  return a.typefreq == b.typefreq ? byword(a, b) : bykey(a.typefreq, b.typefreq);
}

int comparerange(const TRunContext& rc, const TWordNode& a, const TWordNode& b) {
  const int ra = noderange(rc, a);
  const int rb = noderange(rc, b);
  return ra == rb ? byword(a, b) : bykey(ra, rb);
}

void quicksort(TRunContext& rc, std::int32_t lo, std::int32_t hi, TSortCompare compare) {
  // Each entry is the right part that a caller goes on with once its left part is sorted.
  std::vector<std::pair<std::int32_t, std::int32_t>> pending;
  for (;;) {
    while (hi > lo) {
      const std::int32_t i = partition(rc, lo, hi, compare);
      if (i - lo > kInsertionLimit) {
        pending.emplace_back(i + 1, hi);
        hi = i - 1;
        continue;
      }
      insertion_sort(rc, lo, i - 1, compare);
      lo = i + 1;
    }
    if (pending.empty()) return;
    std::tie(lo, hi) = pending.back();
    pending.pop_back();
  }
}

void insertion_sort(TRunContext& rc, std::int32_t lo, std::int32_t hi, TSortCompare compare) {
  TWordNode a;
  TWordNode b;
  for (std::int32_t j = hi - 1; j >= lo; --j) {
    readnode(rc, j, a, "insertion_sort");
    for (std::int32_t k = j + 1; k <= hi; ++k) {
      readnode(rc, k, b, "insertion sort");
      if (compare(rc, a, b) != 1) break;
      writenode(rc, k - 1, b);
      writenode(rc, k, a);
    }
  }
}

void sortstore(TRunContext& rc, TSortCompare compare) {
  // Records are about to move between numbers: the overflow file's search index goes.
  rc.store.dropindex();
  rc.store.marktreesinvalid();
  const std::int32_t spare = rc.store.newnode();
  writenode(rc, spare, rc.store.blanknode());
  quicksort(rc, 1, spare, compare);
}

}  // namespace kestrom
