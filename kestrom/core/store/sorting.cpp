// Sorting the node store.
#include "kestrom/core/store/sorting.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrom {

// The store's side of the sort: records fetched and placed in runs, uncounted, and the reads and
// writes of the stand-ins that move in their place counted as the records' own.
class TSortMoves {
 public:
  static void countread(TNodeStore& store, std::int32_t n) { store.countread(n); }
  static void countwrite(TNodeStore& store, std::int32_t n) { store.countwrite(n); }
  static void fetchrun(TNodeStore& store, std::int32_t first, std::int32_t count, TWordNode* nodes,
                       const char* whereami, int depth) {
    store.fetchrun(first, count, nodes, whereami, depth);
  }
  static void placerun(TNodeStore& store, std::int32_t first, std::int32_t count,
                       TWordNode* nodes) {
    store.placerun(first, count, nodes);
  }
  static std::string scratchfolder(const TNodeStore& store) { return store.scratchfolder(); }
  static void dropindex(TNodeStore& store) { store.dropindex(); }
};

namespace {

constexpr std::int32_t kInsertionLimit = 20;

// Records read or placed at a time outside the windows of the sort's moves.
constexpr std::size_t kChunk = 4096;
// Records gathered for one window before they go to the scratch file together.
constexpr std::size_t kBucket = 64;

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

// A record as the scratch file keeps it: its fields before the file counts, its children, and
// its counts of the file slots up to the highest that any record of the stretch uses.
class TPacking {
 public:
  static constexpr std::size_t kHead = offsetof(TWordNode, filefreq);
  static constexpr std::size_t kLinks = sizeof(TWordNode) - offsetof(TWordNode, left);

  explicit TPacking(int slots) : slots_(static_cast<std::size_t>(slots)) {}
  std::size_t size() const { return kHead + kLinks + 4 * slots_; }
  void pack(const TWordNode& node, char* out) const {
    const char* in = reinterpret_cast<const char*>(&node);
    std::memcpy(out, in, kHead);
    std::memcpy(out + kHead, in + offsetof(TWordNode, left), kLinks);
    std::memcpy(out + kHead + kLinks, in + kHead, 4 * slots_);
  }
  void unpack(const char* in, TWordNode& node) const {
    char* out = reinterpret_cast<char*>(&node);
    std::memcpy(out, in, kHead);
    std::memcpy(out + offsetof(TWordNode, left), in + kHead, kLinks);
    std::memcpy(out + kHead, in + kHead + kLinks, 4 * slots_);
    std::memset(out + kHead + 4 * slots_, 0, 4 * (TFileFreqs::kSlots - slots_));
  }

 private:
  std::size_t slots_;
};

// The highest file slot with a count in node, 0 for none.
int highestslot(const TWordNode& node) {
  for (int k = TFileFreqs::kSlots; k >= 1; --k)
    if (node.filefreq[k] != 0) return k;
  return 0;
}

// Puts each of count records at the place its nodenum names, 0 to count - 1, in place.
void settle(TWordNode* records, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    while (records[i].nodenum != static_cast<std::int32_t>(i))
      std::swap(records[i], records[records[i].nodenum]);
}

// A stretch lo..hi of the store, sorted as proxies; the reads and writes are counted where the
// records live, as if the records themselves moved. Only what a comparison needs beyond the
// proxy is kept meanwhile: each word's length and its characters after the first 8.
class TProxySpace {
 public:
  using Item = TProxy;
  using TKeyOf = int (*)(int files, const TWordNode&);

  TProxySpace(const TTreeRun& run, int files, std::int32_t lo, std::int32_t hi, TKeyOf keyof)
      : store_(run.store),
        depth_(run.depth),
        lo_(lo),
        size_(static_cast<std::size_t>(hi - lo + 1)),
        proxies_(size_),
        lengths_(size_),
        tailat_(size_ + 1) {
    std::vector<TWordNode> chunk(std::min(kChunk, size_));
    for (std::size_t start = 0; start < size_; start += chunk.size()) {
      const std::size_t count = std::min(chunk.size(), size_ - start);
      fetch(start, count, chunk.data());
      for (std::size_t j = 0; j < count; ++j) {
        const TWordNode& node = chunk[j];
        const std::size_t k = start + j;
        proxies_[k] =
            TProxy{keyof(files, node), static_cast<std::uint32_t>(k), wordkey(node.word.view())};
        lengths_[k] = node.word.len;
        slots_ = std::max(slots_, highestslot(node));
        tailat_[k] = static_cast<std::uint32_t>(tails_.size());
        if (node.word.len > 8) tails_.append(node.word.chars + 8, node.word.len - 8);
      }
    }
    tailat_[size_] = static_cast<std::uint32_t>(tails_.size());
  }

  // Moves each record to its place, uncounted: the proxies counted the moves. A stretch longer
  // than window goes through a scratch file: each record is written once, packed, into the
  // window of its place; then each window is read and its records stored in order.
  void place(std::int32_t window) {
    std::vector<std::int32_t> dest(size_);
    for (std::size_t k = 0; k < size_; ++k) dest[proxies_[k].record] = static_cast<std::int32_t>(k);
    proxies_ = {};
    lengths_ = {};
    tailat_ = {};
    tails_ = {};
    const auto span = static_cast<std::size_t>(window);
    if (size_ <= span) {
      std::vector<TWordNode> records(size_);
      fetch(0, size_, records.data());
      for (std::size_t k = 0; k < size_; ++k) records[k].nodenum = dest[k];
      store(0, records);
      return;
    }
    TScratchFile scratch(TSortMoves::scratchfolder(store_));
    const TPacking packing(slots_);
    const std::size_t packed = packing.size();
    const std::size_t windows = (size_ + span - 1) / span;
    std::vector<char> buckets(windows * kBucket * packed);
    std::vector<std::size_t> held(windows);
    std::vector<std::size_t> written(windows);
    auto spill = [&](std::size_t w) {
      scratch.write(static_cast<std::int64_t>((w * span + written[w]) * packed),
                    &buckets[w * kBucket * packed], held[w] * packed);
      written[w] += held[w];
      held[w] = 0;
    };
    std::vector<TWordNode> records(std::max(kChunk, span));
    for (std::size_t start = 0; start < size_; start += kChunk) {
      const std::size_t count = std::min(kChunk, size_ - start);
      fetch(start, count, records.data());
      for (std::size_t j = 0; j < count; ++j) {
        const auto d = static_cast<std::size_t>(dest[start + j]);
        const std::size_t w = d / span;
        TWordNode& record = records[j];
        record.nodenum = static_cast<std::int32_t>(d % span);
        packing.pack(record, &buckets[(w * kBucket + held[w]) * packed]);
        if (++held[w] == kBucket) spill(w);
      }
    }
    for (std::size_t w = 0; w < windows; ++w)
      if (held[w] > 0) spill(w);
    dest = {};
    buckets = {};
    std::vector<char> packs(span * packed);
    for (std::size_t w = 0; w < windows; ++w) {
      const std::size_t count = std::min(span, size_ - w * span);
      scratch.read(static_cast<std::int64_t>(w * span * packed), packs.data(), count * packed);
      for (std::size_t j = 0; j < count; ++j) {
        std::int32_t at;
        std::memcpy(&at, &packs[j * packed], sizeof at);  // the nodenum, packed first
        packing.unpack(&packs[j * packed], records[static_cast<std::size_t>(at)]);
      }
      TSortMoves::placerun(store_, lo_ + static_cast<std::int32_t>(w * span),
                           static_cast<std::int32_t>(count), records.data());
    }
  }

  void get(std::int32_t n, TProxy& x, const char*) {
    TSortMoves::countread(store_, n);
    x = proxies_[static_cast<std::size_t>(n - lo_)];
  }
  void put(std::int32_t n, const TProxy& x) {
    TSortMoves::countwrite(store_, n);
    proxies_[static_cast<std::size_t>(n - lo_)] = x;
  }
  int compare(const TProxy& a, const TProxy& b) const {
    if (a.key != b.key) return bykey(a.key, b.key);
    if (a.prefix != b.prefix) return a.prefix > b.prefix ? 1 : -1;
    // The first 8 bytes are the same: the rest decides, then the length.
    int order = compareword(tail(a.record), tail(b.record));
    if (order == 0) order = lengths_[a.record] - lengths_[b.record];
    return order > 0 ? 1 : (order < 0 ? -1 : -99);
  }
  bool whole(std::int32_t, std::int32_t) { return false; }

 private:
  std::string_view tail(std::uint32_t k) const {
    return std::string_view(tails_).substr(tailat_[k], tailat_[k + 1] - tailat_[k]);
  }
  // Records at offsets first to first + count - 1 of the stretch.
  void fetch(std::size_t first, std::size_t count, TWordNode* records) {
    TSortMoves::fetchrun(store_, lo_ + static_cast<std::int32_t>(first),
                         static_cast<std::int32_t>(count), records, "quicksort", depth_);
  }
  // Records whose nodenum is their offset from first: put in order and stored there.
  void store(std::size_t first, std::vector<TWordNode>& records) {
    settle(records.data(), records.size());
    TSortMoves::placerun(store_, lo_ + static_cast<std::int32_t>(first),
                         static_cast<std::int32_t>(records.size()), records.data());
  }

  TNodeStore& store_;
  int depth_;
  std::int32_t lo_;
  std::size_t size_;
  std::vector<TProxy> proxies_;
  std::vector<std::uint8_t> lengths_;
  std::vector<std::uint32_t> tailat_;  // where each word's characters after the 8th begin in tails_
  std::string tails_;
  int slots_ = 0;  // the highest file slot any record uses
};

int typefreqof(int, const TWordNode& node) { return node.typefreq; }

// The records of the store, moved whole by readnode and writenode. A stretch short enough goes
// to proxies when the compare is one whose key is known.
class TRecordSpace {
 public:
  using Item = TWordNode;

  TRecordSpace(const TTreeRun& run, int files, TSortCompare compare, const TSortLimits& limits)
      : run_(run),
        files_(files),
        compare_(compare),
        limits_(limits),
        keyof_(compare == comparefreq    ? typefreqof
               : compare == comparerange ? noderange
                                         : nullptr) {}

  void get(std::int32_t n, TWordNode& x, const char* whereami) {
    run_.store.readnode(n, x, whereami, run_.depth);
  }
  void put(std::int32_t n, const TWordNode& x) { run_.store.writenode(n, x); }
  int compare(const TWordNode& a, const TWordNode& b) const { return compare_(files_, a, b); }
  bool whole(std::int32_t lo, std::int32_t hi) {
    if (!keyof_ || hi - lo >= limits_.proxies) return false;
    TProxySpace proxies(run_, files_, lo, hi, keyof_);
    quicksortin(proxies, lo, hi);
    proxies.place(limits_.window);
    return true;
  }

 private:
  TTreeRun run_;
  int files_;
  TSortCompare compare_;
  TSortLimits limits_;
  TProxySpace::TKeyOf keyof_;
};

}  // namespace

int noderange(int files, const TWordNode& node) {
  const int slots = std::min(files, TFileFreqs::kSlots);
  int range = 0;
  for (int k = 1; k <= slots; ++k)
    if (node.filefreq[k] > 0) ++range;
  return range;
}

int comparefreq(int, const TWordNode& a, const TWordNode& b) {
  return a.typefreq == b.typefreq ? byword(a, b) : bykey(a.typefreq, b.typefreq);
}

int comparerange(int files, const TWordNode& a, const TWordNode& b) {
  const int ra = noderange(files, a);
  const int rb = noderange(files, b);
  return ra == rb ? byword(a, b) : bykey(ra, rb);
}

void quicksort(const TTreeRun& run, std::int32_t lo, std::int32_t hi, int files,
               TSortCompare compare, const TSortLimits& limits) {
  TRecordSpace records(run, files, compare, limits);
  quicksortin(records, lo, hi);
}

void insertion_sort(const TTreeRun& run, std::int32_t lo, std::int32_t hi, int files,
                    TSortCompare compare) {
  TRecordSpace records(run, files, compare, TSortLimits{});
  insertionsort(records, lo, hi);
}

void sortstore(const TTreeRun& run, int files, TSortCompare compare) {
  TNodeStore& store = run.store;
  // Records are about to move between numbers: the overflow file's search index goes.
  TSortMoves::dropindex(store);
  store.marktreesinvalid();
  const std::int32_t spare = store.newnode();
  // The walks of the sorted store pass over the nodes of other lists by their kept list numbers.
  store.keeplists();
  store.writenode(spare, store.blanknode());
  quicksort(run, 1, spare, files, compare);
}

}  // namespace kestrom
