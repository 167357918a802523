// The profile of a run and the walk over the rows of its list sections.
#include "kestrom/core/report/profile.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "kestrom/core/lists/base_lists.h"
#include "kestrom/core/store/sorting.h"

namespace kestrom {

namespace {

constexpr int kFamilyLists = 100;

// Every token of the run counts in file slot 1, so that a type node's slot 1 holds its token
// count and the other slots nothing.
bool oneslot(const TRunContext& rc) { return rc.options.optbatch || rc.control.fileindex <= 1; }

bool alphaorder(const TRunContext& rc) { return rc.options.optsortalpha; }

// The sections a walk gives rows of, by list number: 1..32 and 34 for types, 100 x n for
// families.
struct TSectionSet {
  std::array<bool, kNoList + 1> types{};
  std::array<bool, kMaxBaseLists + 1> families{};

  explicit TSectionSet(const std::vector<int>& lists) {
    for (int list : lists) {
      if (list >= kFamilyLists)
        families[static_cast<std::size_t>(list / kFamilyLists)] = true;
      else
        types[static_cast<std::size_t>(list)] = true;
    }
  }
  bool listed(std::int32_t listnum) const {
    if (listnum >= kFamilyLists) {
      const std::int32_t k = listnum / kFamilyLists;
      return listnum % kFamilyLists == 0 && k <= kMaxBaseLists &&
             families[static_cast<std::size_t>(k)];
    }
    return listnum >= 1 && listnum <= kNoList && types[static_cast<std::size_t>(listnum)];
  }
};

// Reads node n for a walk over the rows of the sections wanted. The key is looked at first; the
// record is copied into node only when it may give a row, since rows are few beside the nodes a
// walk passes over. A type row of a run with one file slot needs nothing beyond the key, which
// saves reading the overflow file. A counted read is one logical read of the node, as readnode
// makes.
bool readrow(TRunContext& rc, std::int32_t n, const TSectionSet& wanted, TAccess access,
             const char* whereami, TWordNode& node, TNodeKey& key) {
  if (!rc.store.peekkey(n, key)) {
    if (access == TAccess::kCounted) readnode(rc, n, node, whereami);  // stops with its error
    rc.store.fetchnode(n, node, whereami, rc.control.depth);
  }
  if (access == TAccess::kCounted) rc.store.countread(n);
  if (key.word.empty() || !wanted.listed(key.listnum)) return false;
  const bool type = key.listnum < kFamilyLists;
  if (type && oneslot(rc)) {
    if (key.typefreq <= 0) return false;
    node = TWordNode{};
    node.word.assign(key.word);
    node.typefreq = key.typefreq;
    node.filefreq[1] = key.typefreq;
    node.listnum = key.listnum;
    return true;
  }
  rc.store.fetchnode(n, node, whereami, rc.control.depth);
  return type ? node.typefreq > 0 : node.famfreq > 0;
}

// The walk in word order as recursion: readrow on entering a node, its left subtree, its row,
// its right subtree. It meets a link to no stored node with readrow's fatal error, the rows before
// the link given.
void walkrecursive(TRunContext& rc, std::int32_t root, const TSectionSet& wanted, TAccess access,
                   const char* whereami, const TSectionVisitor& visit) {
  if (root == -1) return;
  TWordNode node;
  TNodeKey key;
  const bool row = readrow(rc, root, wanted, access, whereami, node, key);
  const std::int32_t right = key.right;
  walkrecursive(rc, key.left, wanted, access, whereami, visit);
  if (row) visit(node.listnum, node, noderange(rc, node));
  walkrecursive(rc, right, wanted, access, whereami, visit);
}

// The children of node n, from the small key array of its memory block or the overflow file's
// index. False where peekkey would refuse n, and for node 0, which no tree holds.
bool childrenof(TNodeStore& store, std::int32_t n, std::int32_t& left, std::int32_t& right) {
  if (store.inblock(n)) {
    const TBlockKey& key = store.blockkey(n);
    left = key.left;
    right = key.right;
    return true;
  }
  if (!store.infile(n)) return false;
  TNodeKey key;
  store.filekey(n, key);
  left = key.left;
  right = key.right;
  return true;
}

// The node numbers of a tree in word order. A walk down a tree waits on memory at every node, so
// the tree is cut at depth kCutDepth and its subtrees there are walked side by side, one node per
// turn each, every next node asked for ahead while the other walks take their turns.
class TWordOrder {
 public:
  // False, order unfinished, on a link to a node peekkey refuses or when the tree holds more
  // nodes than the store (a cycle).
  bool gather(TNodeStore& store, std::int32_t root, std::vector<std::int32_t>& order) {
    store_ = &store;
    limit_ = store.nodecount();
    gathered_ = 0;
    parts_.clear();
    if (!cut(root, 0)) return false;
    if (!walkside()) return false;
    order.clear();
    order.reserve(static_cast<std::size_t>(gathered_));
    std::size_t next = 0;
    for (const TPart& part : parts_) {
      if (part.subtree == -1) {
        order.push_back(part.node);
      } else {
        const std::vector<std::int32_t>& nodes = walks_[next++].nodes;
        order.insert(order.end(), nodes.begin(), nodes.end());
      }
    }
    return true;
  }

 private:
  static constexpr int kCutDepth = 5;  // up to 32 subtrees

  // A node above the cut, or a subtree at the cut, in word order.
  struct TPart {
    std::int32_t node;
    std::int32_t subtree;  // -1 for a node above the cut
  };
  // One walk of a subtree: the node to enter next (-1 for none), the nodes entered whose rows and
  // right subtrees wait, with their right child, and the nodes passed in word order.
  struct TWalk {
    std::int32_t next = -1;
    std::vector<std::pair<std::int32_t, std::int32_t>> waiting;
    std::vector<std::int32_t> nodes;
  };

  bool counted() { return ++gathered_ <= limit_; }

  bool cut(std::int32_t n, int depth) {
    if (n == -1) return true;
    if (depth == kCutDepth) {
      parts_.push_back({-1, n});
      store_->prefetchkey(n);
      return true;
    }
    std::int32_t left, right;
    if (!childrenof(*store_, n, left, right) || !counted()) return false;
    if (!cut(left, depth + 1)) return false;
    parts_.push_back({n, -1});
    return cut(right, depth + 1);
  }

  // The walks of the subtrees at the cut, round robin until all are done.
  bool walkside() {
    std::size_t walks = 0;
    for (const TPart& part : parts_)
      if (part.subtree != -1) ++walks;
    if (walks_.size() < walks) walks_.resize(walks);
    std::vector<TWalk*> active;
    for (const TPart& part : parts_) {
      if (part.subtree == -1) continue;
      TWalk& walk = walks_[active.size()];
      walk.next = part.subtree;
      walk.waiting.clear();
      walk.nodes.clear();
      active.push_back(&walk);
    }
    while (!active.empty()) {
      std::size_t kept = 0;
      for (TWalk* walk : active) {
        const int state = step(*walk);
        if (state < 0) return false;
        if (state > 0) active[kept++] = walk;
      }
      active.resize(kept);
    }
    return true;
  }

  // One turn of walk: enters its next node, or passes the nodes whose left subtrees are done up
  // to the next right subtree. 1 while the walk goes on, 0 once it is done, -1 on a fault.
  int step(TWalk& walk) {
    if (walk.next != -1) {
      std::int32_t left, right;
      if (!childrenof(*store_, walk.next, left, right) || !counted()) return -1;
      walk.waiting.emplace_back(walk.next, right);
      walk.next = left;
      if (left != -1) {
        store_->prefetchkey(left);
        return 1;
      }
    }
    while (!walk.waiting.empty()) {
      const auto [n, right] = walk.waiting.back();
      walk.waiting.pop_back();
      walk.nodes.push_back(n);
      if (right != -1) {
        walk.next = right;
        store_->prefetchkey(right);
        return 1;
      }
    }
    return 0;
  }

  TNodeStore* store_ = nullptr;
  std::int64_t limit_ = 0;
  std::int64_t gathered_ = 0;
  std::vector<TPart> parts_;
  std::vector<TWalk> walks_;
};

// Asks for what readrow looks at of node n: the word, list number and count of its record in a
// memory block, or its entry in the overflow file's index.
void prefetchrow(TNodeStore& store, std::int32_t n) {
  if (store.inblock(n)) {
    // A block record mostly spans two cache lines; the next record's word lies in the second.
    store.prefetchword(n);
    if (store.inblock(n + 1)) store.prefetchword(n + 1);
  } else {
    store.prefetchkey(n);
  }
}

// The word of node n in the overflow file, once its index entry is at hand.
void prefetchfileword(TNodeStore& store, std::int32_t n) {
  if (!store.infile(n)) return;
  TNodeKey key;
  store.filekey(n, key);
  if (!key.word.empty()) prefetchline(key.word.data());
}

// The rows of the tree under root in word order, as walkrecursive gives them with the same reads
// counted. The node numbers are gathered first, with the reads of many nodes under way at once,
// and readrow then takes them in order with the next ones asked for ahead. A tree the gather
// finds broken, or has no memory for, is walked by walkrecursive from the start, to end as it
// ends.
void walkfrom(TRunContext& rc, std::int32_t root, const TSectionSet& wanted, TAccess access,
              const char* whereami, const TSectionVisitor& visit) {
  if (root == -1) return;
  std::vector<std::int32_t> order;
  bool gathered = false;
  try {
    TWordOrder gatherer;
    gathered = gatherer.gather(rc.store, root, order);
  } catch (const std::bad_alloc&) {
    // The recursion needs no memory beyond its stack.
  }
  if (!gathered) {
    std::vector<std::int32_t>().swap(order);
    walkrecursive(rc, root, wanted, access, whereami, visit);
    return;
  }
  constexpr std::size_t kAhead = 12;
  TWordNode node;
  TNodeKey key;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i + 2 * kAhead < order.size()) prefetchrow(rc.store, order[i + 2 * kAhead]);
    if (i + kAhead < order.size()) prefetchfileword(rc.store, order[i + kAhead]);
    if (readrow(rc, order[i], wanted, access, whereami, node, key))
      visit(node.listnum, node, noderange(rc, node));
  }
}

TSectionVisitor forsection(const TRowVisitor& row) {
  return [&row](int, const TWordNode& node, int range) { row(node, range); };
}

void addtotals(TProfile& profile, const TRunContext& rc) {
  profile.lists = rc.settings.basefilecount;
  profile.supplements.clear();
  for (const std::string& path : rc.settings.supplements)
    profile.supplements.push_back(supplementname(path));
  profile.namesdetected = rc.settings.detectnames;
  std::int64_t listedtokens = 0;
  std::int64_t listedtypes = 0;
  std::int64_t families = 0;
  for (int k = 1; k <= profile.alllists(); ++k) {
    TListProfile& list = profile.perlist[static_cast<std::size_t>(k)];
    list.tokens = rc.counts.listtokens[k];
    // Types, families and entries are nodes or base list lines: they fit in 32 bits.
    list.types = static_cast<std::int32_t>(rc.counts.listtypes[k]);
    list.families = static_cast<std::int32_t>(rc.counts.listfams[k]);
    list.entries = static_cast<std::int32_t>(rc.counts.listmembers[k] + rc.counts.listheads[k]);
    list.headwords = static_cast<std::int32_t>(rc.counts.listheads[k]);
    listedtokens += list.tokens;
    listedtypes += list.types;
    families += list.families;
  }
  profile.othertokens = rc.counts.totaltokens - listedtokens - rc.counts.listtokens[kStopList];
  profile.totaltokens = rc.counts.totaltokens - rc.counts.listtokens[kStopList];
  profile.othertypes = rc.counts.othertypes;
  profile.totaltypes = listedtypes + rc.counts.othertypes;
  profile.totalfams = static_cast<std::int32_t>(families);
}

void addtofiles(TProfile& profile, const TWordNode& node, bool name) {
  for (std::size_t f = 0; f < profile.perfile.size(); ++f) {
    const std::int32_t tokens = node.filefreq[static_cast<int>(f) + 1];
    if (tokens <= 0) continue;
    TFileProfile& file = profile.perfile[f];
    if (node.listnum == kNoList) {
      file.othertokens += tokens;
      if (name) file.nametokens += tokens;
    } else if (node.listnum >= 1 && node.listnum <= profile.alllists()) {
      file.listtokens[static_cast<std::size_t>(node.listnum)] += tokens;
    }
    file.tokens += tokens;
    ++file.types;
  }
}

// One pass over the nodes: the tokens of each file per list and the tables of ranges, which
// tally the rows the list sections give.
void addnodes(TProfile& profile, TRunContext& rc) {
  const TSectionSet sections(listsections(rc.settings, rc.options));
  TWordNode node;
  TNodeKey key;
  for (std::int32_t n = 1, nodes = rc.store.nodecount(); n <= nodes; ++n) {
    if (!rc.store.peekkey(n, key)) {
      rc.store.fetchnode(n, node, "profile", rc.control.depth);  // stops with its error
      continue;
    }
    if (key.word.empty()) continue;
    const std::int32_t listnum = key.listnum;
    const bool type = listnum < kFamilyLists;
    // No word starts below kFirstRootCode, so the trees' walk and the walk by number pass the
    // same rows.
    const bool listed = sections.listed(listnum);
    const bool counted = type && listnum != kStopList;
    if (!listed && !counted) continue;
    if (type && oneslot(rc)) {
      node = TWordNode{};
      node.listnum = listnum;
      node.typefreq = key.typefreq;
      node.filefreq[1] = key.typefreq;
    } else {
      rc.store.fetchnode(n, node, "profile", rc.control.depth);
    }
    if (counted) {
      const bool name = listnum == kNoList && node.typefreq > 0 && rc.names.contains(key.word);
      if (name) {
        profile.nametokens += node.typefreq;
        ++profile.nametypes;
      }
      addtofiles(profile, node, name);
    }
    if (listed && (type ? node.typefreq > 0 : node.famfreq > 0))
      ++(type ? profile.typesbyrange
              : profile.famsbyrange)[static_cast<std::size_t>(noderange(rc, node))];
  }
}

}  // namespace

namespace {

template <typename Tokens>
TCoverage coverageof(const Tokens& listtokens, int lists, std::int64_t total) {
  TCoverage coverage;
  std::int64_t covered = 0;
  for (int k = 1; k <= lists; ++k) {
    covered += listtokens(k);
    coverage.percent.push_back(
        total == 0 ? 0.0 : static_cast<double>(covered) * 100.0 / static_cast<double>(total));
    // Whole numbers decide a threshold, so 95 % is reached exactly when it is.
    if (total > 0 && coverage.reach95 == 0 && covered * 100 >= total * 95) coverage.reach95 = k;
    if (total > 0 && coverage.reach98 == 0 && covered * 100 >= total * 98) coverage.reach98 = k;
  }
  return coverage;
}

}  // namespace

std::int64_t TProfile::supplementtokens() const {
  std::int64_t tokens = 0;
  for (int k = lists + 1; k <= alllists(); ++k)
    tokens += perlist[static_cast<std::size_t>(k)].tokens;
  return tokens;
}

std::int64_t TProfile::supplementtokens(std::size_t f) const {
  std::int64_t tokens = 0;
  for (int k = lists + 1; k <= alllists(); ++k)
    tokens += perfile.at(f).listtokens[static_cast<std::size_t>(k)];
  return tokens;
}

TCoverage runcoverage(const TProfile& profile) {
  return coverageof(
      [&profile](int k) { return profile.perlist[static_cast<std::size_t>(k)].tokens; },
      profile.lists, profile.totaltokens);
}

TCoverage filecoverage(const TProfile& profile, std::size_t f) {
  const TFileProfile& file = profile.perfile.at(f);
  return coverageof([&file](int k) { return file.listtokens[static_cast<std::size_t>(k)]; },
                    profile.lists, file.tokens);
}

TCoverage knowncoverage(const TProfile& profile) {
  const std::int64_t known = profile.supplementtokens() + profile.nametokens;
  return coverageof(
      [&profile, known](int k) {
        return profile.perlist[static_cast<std::size_t>(k)].tokens + (k == 1 ? known : 0);
      },
      profile.lists, profile.totaltokens);
}

TCoverage fileknowncoverage(const TProfile& profile, std::size_t f) {
  const TFileProfile& file = profile.perfile.at(f);
  const std::int64_t known = profile.supplementtokens(f) + file.nametokens;
  return coverageof(
      [&file, known](int k) {
        return file.listtokens[static_cast<std::size_t>(k)] + (k == 1 ? known : 0);
      },
      profile.lists, file.tokens);
}

std::string percentdown(double percent) {
  const auto tenths = static_cast<std::int64_t>(std::floor(percent * 10.0 + 1e-9));
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string coveragesummary(const TProfile& profile) {
  const TCoverage lists = runcoverage(profile);
  const TCoverage known = knowncoverage(profile);
  if (lists.percent.empty()) return "Coverage: no lists.";
  std::string line = "Coverage " + percentdown(lists.percent.back()) + " % with " +
                     (profile.lists == 1 ? "list 1" : "lists 1-" + std::to_string(profile.lists));
  std::vector<std::string> parts;
  if (profile.namesdetected)
    parts.push_back(std::to_string(profile.nametokens) + " name token" +
                    (profile.nametokens == 1 ? "" : "s"));
  if (!profile.supplements.empty())
    parts.push_back(std::to_string(profile.supplementtokens()) + " supplementary token" +
                    (profile.supplementtokens() == 1 ? "" : "s"));
  if (!parts.empty()) {
    line += "; " + percentdown(known.percent.back()) + " % with " + parts[0];
    if (parts.size() > 1) line += " and " + parts[1];
    line += " known";
  }
  auto reach = [](int k) {
    return k == 0 ? std::string(" not reached") : " reached at list " + std::to_string(k);
  };
  return line + "; 95 %" + reach(known.reach95) + ", 98 %" + reach(known.reach98) + ".";
}

std::string reachtext(int k) { return k == 0 ? "not reached" : std::to_string(k); }

int filecolumns(const TOptions& options, const TRunControl& control) {
  return options.optbatch ? 1 : std::min(control.fileindex, TFileFreqs::kSlots);
}

std::vector<int> listsections(const TSettings& settings, const TOptions& options) {
  std::vector<int> sections;
  if (options.optanybase && options.optforms)
    for (int k = 1; k <= listcount(settings); ++k)
      if (listswitchedon(options, k)) sections.push_back(k);
  if (options.optanybase)
    for (int k = 1; k <= listcount(settings); ++k)
      if (listswitchedon(options, k)) sections.push_back(kFamilyLists * k);
  if (options.optothers) sections.push_back(kNoList);
  return sections;
}

TProfile computeprofile(TRunContext& rc) {
  TProfile profile;
  addtotals(profile, rc);
  profile.perfile.resize(
      static_cast<std::size_t>(std::max(filecolumns(rc.options, rc.control), 0)));
  addnodes(profile, rc);
  return profile;
}

void walktree(TRunContext& rc, std::int32_t root, int list, TAccess access,
              const TRowVisitor& row) {
  walkfrom(rc, root, TSectionSet({list}), access,
           list >= kFamilyLists ? "writefamlist" : "writetypelist", forsection(row));
}

void walknodes(TRunContext& rc, int list, TAccess access, const TRowVisitor& row) {
  walknodes(rc, std::vector<int>{list}, access, forsection(row));
}

void walknodes(TRunContext& rc, const std::vector<int>& lists, TAccess access,
               const TSectionVisitor& row) {
  const TSectionSet wanted(lists);
  TWordNode node;
  TNodeKey key;
  for (std::int32_t n = 1, nodes = rc.store.nodecount(); n <= nodes; ++n) {
    // A node the store knows to be of no wanted list counts its read, as readrow would.
    const std::int32_t kept = rc.store.keptlist(n);
    if (kept != TNodeStore::kUnknownList &&
        (kept == TNodeStore::kWordless || !wanted.listed(kept))) {
      if (access == TAccess::kCounted) rc.store.countread(n);
      continue;
    }
    if (readrow(rc, n, wanted, access, "dump sort", node, key))
      row(node.listnum, node, noderange(rc, node));
  }
}

void walksection(TRunContext& rc, int list, TAccess access, const TRowVisitor& row) {
  walksections(rc, {list}, access, forsection(row));
}

std::vector<TUnlistedWord> mostfrequentunlisted(TRunContext& rc, std::size_t n) {
  const auto morefrequent = [](const TUnlistedWord& a, const TUnlistedWord& b) {
    return a.tokens != b.tokens ? a.tokens > b.tokens : compareword(a.word, b.word) < 0;
  };
  // A heap whose front is the least frequent word kept.
  std::vector<TUnlistedWord> kept;
  if (n == 0) return kept;
  walksection(rc, kNoList, TAccess::kQuiet, [&](const TWordNode& node, int range) {
    if (rc.names.contains(node.word.view())) return;
    TUnlistedWord word{node.word.str(), node.typefreq, range};
    if (kept.size() < n) {
      kept.push_back(std::move(word));
      std::push_heap(kept.begin(), kept.end(), morefrequent);
    } else if (morefrequent(word, kept.front())) {
      std::pop_heap(kept.begin(), kept.end(), morefrequent);
      kept.back() = std::move(word);
      std::push_heap(kept.begin(), kept.end(), morefrequent);
    }
  });
  std::sort(kept.begin(), kept.end(), morefrequent);
  return kept;
}

void walksections(TRunContext& rc, const std::vector<int>& lists, TAccess access,
                  const TSectionVisitor& row) {
  if (!alphaorder(rc)) {
    walknodes(rc, lists, access, row);
    return;
  }
  std::vector<int> types, families;
  for (int list : lists) (list >= kFamilyLists ? families : types).push_back(list);
  for (const auto& [kind, roots, whereami] :
       {std::tuple{&types, &rc.trees.typeroots, "writetypelist"},
        std::tuple{&families, &rc.trees.famroots, "writefamlist"}}) {
    if (kind->empty()) continue;
    const TSectionSet wanted(*kind);
    for (int c = kFirstRootCode; c <= 255; ++c)
      walkfrom(rc, (*roots)[static_cast<unsigned char>(c)], wanted, access, whereami, row);
  }
}

}  // namespace kestrom
