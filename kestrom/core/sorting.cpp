// Sorting the node store.
#include "kestrom/core/sorting.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kestrom {

namespace {

constexpr std::int32_t kInsertionLimit = 20;

// A stretch of at most this many nodes is sorted through proxies, its records held in memory
// meanwhile (12 MB of them).
constexpr std::int32_t kProxyLimit = 65536;

int byword(const TWordNode& a, const TWordNode& b) {
  int order = compareword(a.word, b.word);
  return order > 0 ? 1 : (order < 0 ? -1 : -99);
}

int bykey(std::int32_t a, std::int32_t b) { return a < b ? 1 : -1; }

// The steps of the sort over numbered items of a space: get(n, x, whereami) reads item n,
// put(n, x) writes it, compare(a, b) compares as TSortCompare does, and whole(lo, hi) may sort a
// stretch another way, returning true when it did. The records of the store and their proxies
// go through the same steps, so both make the same reads, writes and comparisons.
template <class Space>
std::int32_t partition(Space& space, std::int32_t lo, std::int32_t hi) {
  typename Space::Item pivot;
  typename Space::Item x;
  space.get(lo, pivot, "quicksort");
  std::int32_t i = lo;
  std::int32_t j = hi;
  if (j > i) {
    do {
      space.get(j, x, "quicksort");
      while (space.compare(x, pivot) == 1) {
        --j;
        space.get(j, x, "quicksort");
      }
      space.get(j, x, "quicksort");
      space.put(i, x);
      space.get(i, x, "quicksort");
      while (j > i && space.compare(x, pivot) != 1) {
        ++i;
        space.get(i, x, "quicksort");
      }
      space.get(i, x, "quicksort");
      space.put(j, x);
    } while (j > i);
  }
  space.put(i, pivot);
  return i;
}

template <class Space>
void insertionsort(Space& space, std::int32_t lo, std::int32_t hi) {
  typename Space::Item a;
  typename Space::Item b;
  for (std::int32_t j = hi - 1; j >= lo; --j) {
    space.get(j, a, "insertion_sort");
    for (std::int32_t k = j + 1; k <= hi; ++k) {
      space.get(k, b, "insertion sort");
      if (space.compare(a, b) != 1) break;
      space.put(k - 1, b);
      space.put(k, a);
    }
  }
}

template <class Space>
void quicksortin(Space& space, std::int32_t lo, std::int32_t hi) {
  // Each entry is the right part that a caller goes on with once its left part is sorted.
  std::vector<std::pair<std::int32_t, std::int32_t>> pending;
  for (;;) {
    while (hi > lo && !space.whole(lo, hi)) {
      const std::int32_t i = partition(space, lo, hi);
      if (i - lo > kInsertionLimit) {
        pending.emplace_back(i + 1, hi);
        hi = i - 1;
        continue;
      }
      insertionsort(space, lo, i - 1);
      lo = i + 1;
    }
    if (pending.empty()) return;
    std::tie(lo, hi) = pending.back();
    pending.pop_back();
  }
}

// A node of a stretch as the sort sees it: the key that orders it first, the first 8 bytes of
// its word, and where its record waits.
struct TProxy {
  std::int32_t key;
  std::uint32_t record;
  std::uint64_t prefix;  // wordkey
};

// A stretch lo..hi of the store, its records in memory, sorted as proxies; the reads and writes
// are counted where the records live, as if the records themselves moved.
class TProxySpace {
 public:
  using Item = TProxy;
  using TKeyOf = int (*)(const TRunContext&, const TWordNode&);

  TProxySpace(TRunContext& rc, std::int32_t lo, std::int32_t hi, TKeyOf keyof)
      : store_(rc.store),
        lo_(lo),
        records_(static_cast<std::size_t>(hi - lo + 1)),
        proxies_(records_.size()) {
    for (std::size_t k = 0; k < records_.size(); ++k) {
      TWordNode& node = records_[k];
      store_.fetchnode(lo + static_cast<std::int32_t>(k), node, "quicksort", rc.control.depth);
      proxies_[k] =
          TProxy{keyof(rc, node), static_cast<std::uint32_t>(k), wordkey(node.word.view())};
    }
  }
  // Puts each record at its place, without counting: the counts were made by the proxies.
  void place() {
    for (std::size_t k = 0; k < proxies_.size(); ++k)
      store_.placenode(lo_ + static_cast<std::int32_t>(k), records_[proxies_[k].record]);
  }

  void get(std::int32_t n, TProxy& x, const char*) {
    store_.countread(n);
    x = proxies_[static_cast<std::size_t>(n - lo_)];
  }
  void put(std::int32_t n, const TProxy& x) {
    store_.countwrite(n);
    proxies_[static_cast<std::size_t>(n - lo_)] = x;
  }
  int compare(const TProxy& a, const TProxy& b) const {
    if (a.key != b.key) return bykey(a.key, b.key);
    if (a.prefix != b.prefix) return a.prefix > b.prefix ? 1 : -1;
    return byword(records_[a.record], records_[b.record]);
  }
  bool whole(std::int32_t, std::int32_t) { return false; }

 private:
  TNodeStore& store_;
  std::int32_t lo_;
  std::vector<TWordNode> records_;
  std::vector<TProxy> proxies_;
};

int typefreqof(const TRunContext&, const TWordNode& node) { return node.typefreq; }

// The records of the store, moved whole by readnode and writenode. A stretch short enough goes
// to proxies when the compare is one whose key is known.
class TRecordSpace {
 public:
  using Item = TWordNode;

  TRecordSpace(TRunContext& rc, TSortCompare compare)
      : rc_(rc),
        compare_(compare),
        keyof_(compare == comparefreq    ? typefreqof
               : compare == comparerange ? noderange
                                         : nullptr) {}

  void get(std::int32_t n, TWordNode& x, const char* whereami) { readnode(rc_, n, x, whereami); }
  void put(std::int32_t n, const TWordNode& x) { writenode(rc_, n, x); }
  int compare(const TWordNode& a, const TWordNode& b) const { return compare_(rc_, a, b); }
  bool whole(std::int32_t lo, std::int32_t hi) {
    if (!keyof_ || hi - lo >= kProxyLimit) return false;
    TProxySpace proxies(rc_, lo, hi, keyof_);
    quicksortin(proxies, lo, hi);
    proxies.place();
    return true;
  }

 private:
  TRunContext& rc_;
  TSortCompare compare_;
  TProxySpace::TKeyOf keyof_;
};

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
  TRecordSpace records(rc, compare);
  quicksortin(records, lo, hi);
}

void insertion_sort(TRunContext& rc, std::int32_t lo, std::int32_t hi, TSortCompare compare) {
  TRecordSpace records(rc, compare);
  insertionsort(records, lo, hi);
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
