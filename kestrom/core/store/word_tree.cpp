// Type tree insertion.
#include "kestrom/core/store/word_tree.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrom/core/store/avl_insert.h"

namespace kestrom {

namespace {

constexpr const char* kWhere = "addtowrdlist";

// A word found at node n at the end of path gains one token in place.
void countfound(const TTypeRun& run, std::int32_t n, const TStorePath& path,
                const TShortText& word) {
  if (!run.tree.store.addfound(n, run.slot, path)) throw TCountLimitError(word);
  run.tree.depth += path.nodes();
}

// One node on the way down to a word, and the side the way goes on from it.
struct TStep {
  std::int32_t node;
  bool left;
};

// A path longer than an AVL tree of 2^31 nodes can be deep means a broken tree.
constexpr int kMaxPath = 64;

// The insertion as the recursive algorithm does it, reading and writing whole nodes; kept for a
// broken tree, whose fatal error it reports with the caller's name and depth.
void insertwhole(const TTypeRun& run, std::int32_t& root, const TShortText& word, bool& grew) {
  avlinsert(
      run.tree, root, word, grew, kWhere,
      [&](TWordNode& p) {
        p = TWordNode{};
        p.word = word;
        p.typefreq = 1;
        p.listnum = kNoList;
        p.filefreq[run.slot] = 1;
        ++run.othertypes;
        ++run.newtypes;
      },
      [&](TWordNode& p, std::int32_t n) {
        if (p.typefreq == kMaxNodeCount) throw TCountLimitError(word);
        ++p.typefreq;
        ++p.filefreq[run.slot];
        run.tree.store.writenode(n, p);
      });
}

// Word ranges for telling which cached paths a rotation may have moved: the first four
// characters of a word, each by its class (A to Z one class each, the other bytes in a few
// classes in byte order, no character the lowest), make a range number that never falls as
// words rise, so the words between two bounds have range numbers between theirs.
constexpr int kRangeBits = 20;
constexpr std::uint32_t kRanges = 1u << kRangeBits;

constexpr std::array<std::uint8_t, 256> rangeclasses() {
  std::array<std::uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    if (c < 'A')
      classes[c] = 0;
    else if (c <= 'Z')
      classes[c] = static_cast<std::uint8_t>(c - 'A' + 1);
    else if (c < 0xC0)
      classes[c] = 27;
    else
      classes[c] = static_cast<std::uint8_t>(28 + (c - 0xC0) / 16);
  }
  return classes;
}
constexpr std::array<std::uint8_t, 256> kRangeClass = rangeclasses();

std::uint32_t wordrange(std::string_view word) {
  std::uint32_t range = 0;
  for (std::size_t k = 0; k < 4; ++k)
    range = range << 5 | (k < word.size() ? kRangeClass[static_cast<unsigned char>(word[k])] : 0u);
  return range;
}

// The ranges of the words of a subtree that an insertion rotated: only the nodes of that
// subtree moved. An absent bound is open: the tree's first or last word.
struct TReshape {
  bool haslow, hashigh;
  std::uint32_t low, high;  // wordrange of the bounds

  void setbound(bool ishigh, std::string_view word) {
    (ishigh ? high : low) = wordrange(word);
    (ishigh ? hashigh : haslow) = true;
  }
  // The lowest and highest wordrange of the subtree, in the tree of words beginning with first.
  std::uint32_t lowest(unsigned char first) const { return haslow ? low : tree(first); }
  std::uint32_t highest(unsigned char first) const {
    return hashigh ? high : tree(first) | (kRanges / 32 - 1);
  }

 private:
  static std::uint32_t tree(unsigned char first) {
    return static_cast<std::uint32_t>(kRangeClass[first]) << (kRangeBits - 5);
  }
};

// insertwhole, for insertword: it may move any node of the tree.
bool insertwholereshaping(const TTypeRun& run, std::int32_t& root, const TShortText& word,
                          bool& grew, TReshape& reshape) {
  insertwhole(run, root, word, grew);
  reshape.haslow = reshape.hashigh = false;
  return true;
}

// The recursive insertion reads every node on the path and writes each back, changing only the
// word's own counts, or the children and balances of the nodes that take a new node and
// rebalance. This does those changes in place, field by field, and counts the same reads and
// writes, where each node lives. Returns true, with reshape filled, when it rotated a subtree.
bool insertword(const TTypeRun& run, std::int32_t& root, const TShortText& word, bool& grew,
                TReshape& reshape, std::int32_t& at) {
  at = -1;
  TNodeStore& store = run.tree.store;
  int& depth = run.tree.depth;
  std::array<TStep, kMaxPath> path;
  int steps = 0;
  TStorePath passed;
  const std::uint64_t prefix = wordprefix(word.view());
  for (std::int32_t n = root; n != -1;) {
    if (steps == kMaxPath) return insertwholereshaping(run, root, word, grew, reshape);
    int order;
    std::int32_t left;
    std::int32_t right;
    if (!store.descend(n, word, prefix, passed, order, left, right))
      return insertwholereshaping(run, root, word, grew, reshape);
    if (order == 0) {
      countfound(run, n, passed, word);
      at = n;
      grew = false;
      return false;
    }
    path[static_cast<std::size_t>(steps++)] = TStep{n, order > 0};
    n = order > 0 ? left : right;
  }

  // A new word: every node on the path is read and written back once, and the new node is
  // written below the last one.
  store.rewritepath(passed);
  depth += steps + 1;
  const std::int32_t fresh = store.newnode();
  at = fresh;
  TWordNode p{};
  p.balance = 0;
  p.word = word;
  p.typefreq = 1;
  p.listnum = kNoList;
  p.filefreq[run.slot] = 1;
  p.left = -1;
  p.right = -1;
  ++run.othertypes;
  store.writenode(fresh, p);
  ++run.newtypes;

  // Points the link that led to path step i at node n.
  auto relink = [&](int i, std::int32_t n) {
    if (i == 0) {
      root = n;
      return;
    }
    const TStep& parent = path[static_cast<std::size_t>(i - 1)];
    TNodeLinks links = store.peeklinks(parent.node, kWhere, depth);
    (parent.left ? links.left : links.right) = n;
    store.placelinks(parent.node, links);
  };
  relink(steps, fresh);

  // Back up the path while the subtree below grew.
  grew = true;
  bool rotated = false;
  for (int i = steps - 1; i >= 0 && grew; --i) {
    const std::int32_t top = path[static_cast<std::size_t>(i)].node;
    const bool leftside = path[static_cast<std::size_t>(i)].left;
    const std::int8_t sign = leftside ? -1 : 1;  // the side that grew
    // The nodes of the path were read already: a change of one is written back once more.
    TNodeLinks lp = store.peeklinks(top, kWhere, depth);
    if (lp.balance == -sign) {
      lp.balance = 0;
      grew = false;
      store.writelinks(top, lp);
      continue;
    }
    if (lp.balance == 0) {
      lp.balance = sign;
      store.writelinks(top, lp);
      continue;
    }
    // Rebalance: the grown side was already the higher one.
    auto near = [leftside](TNodeLinks& l) -> std::int32_t& { return leftside ? l.left : l.right; };
    auto far = [leftside](TNodeLinks& l) -> std::int32_t& { return leftside ? l.right : l.left; };
    const std::int32_t child = near(lp);
    TNodeLinks lc = store.readlinks(child, kWhere, depth);
    std::int32_t newtop;
    if (lc.balance == sign) {
      near(lp) = far(lc);
      far(lc) = top;
      lp.balance = 0;
      lc.balance = 0;  // the new top, read again and balanced below
      store.writelinks(top, lp);
      store.writelinks(child, lc);
      newtop = child;
    } else {
      const std::int32_t middle = far(lc);
      TNodeLinks lm = store.readlinks(middle, kWhere, depth);
      far(lc) = near(lm);
      near(lm) = child;
      near(lp) = far(lm);
      far(lm) = top;
      lp.balance = lm.balance == sign ? static_cast<std::int8_t>(-sign) : 0;
      lc.balance = lm.balance == -sign ? sign : 0;
      lm.balance = 0;
      store.writelinks(top, lp);
      store.writelinks(child, lc);
      store.writelinks(middle, lm);
      newtop = middle;
    }
    // The recursive insertion reads the new top of the subtree once more and writes it back.
    store.writelinks(newtop, store.readlinks(newtop, kWhere, depth));
    relink(i, newtop);
    grew = false;
    rotated = true;
    // The subtree lies right of the last node above it whose right side the path took, and
    // left of the last whose left side it took.
    reshape.haslow = reshape.hashigh = false;
    for (int j = i - 1; j >= 0 && !(reshape.haslow && reshape.hashigh); --j) {
      const TStep& step = path[static_cast<std::size_t>(j)];
      if (step.left ? reshape.hashigh : reshape.haslow) continue;
      TNodeKey bound;
      store.peekkey(step.node, bound);
      reshape.setbound(step.left, bound.word);
    }
  }
  return rotated;
}

}  // namespace

TCountLimitError::TCountLimitError(const TShortText& w)
    : std::runtime_error("Too many words: the word \"" + w.str() + "\" occurs more than " +
                         std::to_string(kMaxNodeCount) +
                         " times, a count cannot go higher, cannot run"),
      word(w) {}

// One word's search in a batch.
struct TTypeAdder::TSearch : TWordSearch {
  std::uint32_t stamp;  // rotations when the search began
  std::uint32_t range;  // the word's wordrange
  std::uint32_t slot;   // the word's place in the path cache
};

namespace {

// Searches kept going at once: enough to overlap their memory accesses.
constexpr int kWindow = 12;

std::uint64_t eightbytes(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Compared 8 bytes at a time, the last 8 overlapping, as a word has at least 8 bytes of room.
template <class A, class B>
bool sameword(const A& a, const B& b) {
  const std::size_t n = a.len;
  if (n != b.len) return false;
  if (n == 0) return true;
  if (n <= 8) {
    // Little-endian: the word's bytes are the low bytes; the ones past its length shift out.
    return ((eightbytes(a.chars) ^ eightbytes(b.chars)) << (64 - 8 * n)) == 0;
  }
  for (std::size_t k = 0; k + 8 < n; k += 8)
    if (eightbytes(a.chars + k) != eightbytes(b.chars + k)) return false;
  return eightbytes(a.chars + n - 8) == eightbytes(b.chars + n - 8);
}

}  // namespace

void addtowrdlist(const TTypeRun& run, std::int32_t& root, const TShortText& word, bool& grew) {
  run.tree.store.requiretrees("addtowrdlist");
  TReshape reshape;
  std::int32_t at;
  insertword(run, root, word, grew, reshape, at);
}

namespace {

// A word in the path cache: words of more characters are not cached.
struct TCachedWord {
  static constexpr int kMax = 19;
  std::uint8_t len;  // 0 for a free place
  char chars[kMax];
};

}  // namespace

// Where a word was found: its node and how many nodes of its path live in memory and on disk.
// The path stays the same until a rotation moves the subtree that holds the word.
struct TTypeAdder::TCachedPath {
  TCachedWord word;
  std::int32_t node;
  std::uint32_t stamp;  // rotations when the path was known to be right
  std::uint8_t memory;
  std::uint8_t disk;
  std::uint8_t hits;      // recent use; a place is given to another word only at 0
  std::uint8_t evidence;  // the name evidence noted for the word since it took the place
};

// The two places a word may have in the cache, in one cache line.
struct alignas(64) TTypeAdder::TCacheSet {
  std::array<TCachedPath, 2> ways;
  static_assert(sizeof(TCachedPath) == 32);

  const TCachedPath* find(const TShortText& word) const {
    for (const TCachedPath& way : ways)
      if (sameword(way.word, word)) return &way;
    return nullptr;
  }
};

TTypeAdder::TTypeAdder(const TTypeRun& run, TTrees& trees, TEvidenceTable& evidence)
    : run_(run),
      trees_(trees),
      evidencetable_(evidence),
      cache_(kCacheSets),
      moved_(kRanges),
      searches_(kMaxWordBatch) {}

TTypeAdder::~TTypeAdder() = default;

bool TTypeAdder::unmoved(std::uint32_t range, std::uint32_t stamp) const {
  return moved_[range] <= stamp;
}

void TTypeAdder::rotated(std::uint32_t low, std::uint32_t high) {
  ++rotations_;
  for (std::uint32_t r = low; r <= high; ++r) moved_[r] = rotations_;
}

void TTypeAdder::flush() {
  TNodeStore& store = run_.tree.store;
  store.requiretrees("addtowrdlist");
  // Searches for words already in the trees change nothing, so they all run before the batch
  // is applied, kWindow at a time: one step of each in turn, each next node being fetched while
  // the other searches take their steps. A word whose path is cached needs no search.
  std::array<int, kWindow> window;
  int started = 0;
  int running = 0;
  for (int i = 0; i < count_; ++i) {
    TSearch& s = searches_[static_cast<std::size_t>(i)];
    s.slot = places_[static_cast<std::size_t>(i)];
    s.range = wordrange(words_[static_cast<std::size_t>(i)].view());
    prefetchline(&cache_[s.slot]);
    prefetchline(&moved_[s.range]);
  }
  auto start = [&]() -> int {
    while (started < count_) {
      const int i = started++;
      const TShortText& word = words_[static_cast<std::size_t>(i)];
      const auto first = static_cast<unsigned char>(word.chars[0]);
      TSearch& s = searches_[static_cast<std::size_t>(i)];
      s.stamp = rotations_;
      const TCachedPath* cached = cache_[s.slot].find(word);
      if (cached && unmoved(s.range, cached->stamp)) {
        s.n = cached->node;
        s.path = TStorePath{cached->memory, cached->disk};
        s.havekey = s.haveprefix = false;
        s.found = true;
        store.prefetchcount(s.n, run_.slot);
        continue;
      }
      store.startsearch(s, trees_.typeroots[first], word);
      if (s.n == -1) continue;
      return i;
    }
    return -1;
  };
  for (int& slot : window) {
    slot = start();
    if (slot >= 0) ++running;
  }
  while (running > 0) {
    for (int& slot : window) {
      if (slot < 0) continue;
      const auto i = static_cast<std::size_t>(slot);
      if (store.searchstep(searches_[i], words_[i], run_.slot)) continue;
      slot = start();
      if (slot < 0) --running;
    }
  }

  // In word order: a word found is counted where it is, unless a rotation since its search
  // began moved the subtree that holds it. The batch is emptied first: a count found full ends
  // it part way, and what was counted must not be counted again.
  const int waiting = count_;
  count_ = 0;
  constexpr int kEvidenceAhead = 8;
  for (int i = 0; i < kEvidenceAhead && i < waiting; ++i)
    if (searches_[static_cast<std::size_t>(i)].found)
      evidencetable_.prefetch(searches_[static_cast<std::size_t>(i)].n);
  for (int i = 0; i < waiting; ++i) {
    // The evidence table's entry of a word found further on is asked for while this one is
    // counted.
    if (i + kEvidenceAhead < waiting && evidence_[static_cast<std::size_t>(i + kEvidenceAhead)] &&
        searches_[static_cast<std::size_t>(i + kEvidenceAhead)].found)
      evidencetable_.prefetch(searches_[static_cast<std::size_t>(i + kEvidenceAhead)].n);
    const TSearch& s = searches_[static_cast<std::size_t>(i)];
    const TShortText& word = words_[static_cast<std::size_t>(i)];
    const auto first = static_cast<unsigned char>(word.chars[0]);
    run_.tree.depth = 0;
    if (s.found && unmoved(s.range, s.stamp)) {
      countfound(run_, s.n, s.path, word);
      trees_.typegrew = false;
      remember(s, word, evidence_[static_cast<std::size_t>(i)]);
      continue;
    }
    TReshape reshape;
    std::int32_t at;
    if (insertword(run_, trees_.typeroots[first], word, trees_.typegrew, reshape, at))
      rotated(reshape.lowest(first), reshape.highest(first));
    // A broken tree's insertion by whole records tells no node; its fatal error ends the run.
    if (evidence_[static_cast<std::size_t>(i)] != 0)
      evidencetable_.note(at, evidence_[static_cast<std::size_t>(i)]);
  }
}

std::uint32_t TTypeAdder::placeof(const TShortText& word) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(word.view())) & (kCacheSets - 1);
}

void TTypeAdder::remember(const TSearch& s, const TShortText& word, std::uint8_t evidence) {
  // The evidence goes into the table unless the cached place has noted it already, which saves
  // a frequent word a visit to its table entry.
  auto note = [&](std::uint8_t noted) {
    if ((noted | evidence) != noted) evidencetable_.note(s.n, evidence);
  };
  if (word.len > TCachedWord::kMax) {
    note(0);
    return;
  }
  TCacheSet& set = cache_[s.slot];
  auto* found = const_cast<TCachedPath*>(set.find(word));
  if (!found) {
    // Another word wants the place used less: it gets it once that one is seldom used.
    TCachedPath& least = set.ways[0].hits <= set.ways[1].hits ? set.ways[0] : set.ways[1];
    if (least.hits > 0) {
      --least.hits;
      note(0);
      return;
    }
    found = &least;
    found->word.len = word.len;
    std::memcpy(found->word.chars, word.chars, word.len);
    found->hits = 0;
    found->evidence = 0;
  }
  TCachedPath& cached = *found;
  note(cached.evidence);
  cached.evidence |= evidence;
  if (cached.hits < 3) ++cached.hits;
  cached.node = s.n;
  cached.memory = static_cast<std::uint8_t>(s.path.memory);
  cached.disk = static_cast<std::uint8_t>(s.path.disk);
  cached.stamp = rotations_;
}

}  // namespace kestrom
