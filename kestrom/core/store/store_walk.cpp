// The walks over the rows of the list sections, through the trees or by node number.
#include "kestrom/core/store/store_walk.h"

#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "kestrom/core/store/sorting.h"

namespace kestrom {

namespace {

// Reads node n for a walk over the rows of the sections wanted. The key is looked at first; the
// record is copied into node only when it may give a row, since rows are few beside the nodes a
// walk passes over. A type row of a run with one file slot needs nothing beyond the key, which
// saves reading the overflow file. A counted read is one logical read of the node, as readnode
// makes.
bool readrow(const TWalkRun& run, std::int32_t n, const TSectionSet& wanted, TAccess access,
             const char* whereami, TWordNode& node, TNodeKey& key) {
  run.store.readkey(n, key, access, whereami, run.depth);
  if (key.word.empty() || !wanted.listed(key.listnum)) return false;
  const bool type = key.listnum < TSectionSet::kFamilyLists;
  if (type && run.oneslot) {
    if (key.typefreq <= 0) return false;
    node = TWordNode{};
    node.word.assign(key.word);
    node.typefreq = key.typefreq;
    node.filefreq[1] = key.typefreq;
    node.listnum = key.listnum;
    return true;
  }
  run.store.fetchnode(n, node, whereami, run.depth);
  return type ? node.typefreq > 0 : node.famfreq > 0;
}

// The walk in word order as recursion: readrow on entering a node, its left subtree, its row,
// its right subtree. It meets a link to no stored node with readrow's fatal error, the rows before
// the link given.
void walkrecursive(const TWalkRun& run, std::int32_t root, const TSectionSet& wanted,
                   TAccess access, const char* whereami, const TSectionVisitor& visit) {
  if (root == -1) return;
  TWordNode node;
  TNodeKey key;
  const bool row = readrow(run, root, wanted, access, whereami, node, key);
  const std::int32_t right = key.right;
  walkrecursive(run, key.left, wanted, access, whereami, visit);
  if (row) visit(node.listnum, node, noderange(run.files, node));
  walkrecursive(run, right, wanted, access, whereami, visit);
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
      store_->prefetchchildren(n);
      return true;
    }
    std::int32_t left, right;
    if (!store_->children(n, left, right) || !counted()) return false;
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
      if (!store_->children(walk.next, left, right) || !counted()) return -1;
      walk.waiting.emplace_back(walk.next, right);
      walk.next = left;
      if (left != -1) {
        store_->prefetchchildren(left);
        return 1;
      }
    }
    while (!walk.waiting.empty()) {
      const auto [n, right] = walk.waiting.back();
      walk.waiting.pop_back();
      walk.nodes.push_back(n);
      if (right != -1) {
        walk.next = right;
        store_->prefetchchildren(right);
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

// The rows of the tree under root in word order, as walkrecursive gives them with the same reads
// counted. The node numbers are gathered first, with the reads of many nodes under way at once,
// and readrow then takes them in order with the next ones asked for ahead. A tree the gather
// finds broken, or has no memory for, is walked by walkrecursive from the start, to end as it
// ends.
void walkfrom(const TWalkRun& run, std::int32_t root, const TSectionSet& wanted, TAccess access,
              const char* whereami, const TSectionVisitor& visit) {
  if (root == -1) return;
  std::vector<std::int32_t> order;
  bool gathered = false;
  try {
    TWordOrder gatherer;
    gathered = gatherer.gather(run.store, root, order);
  } catch (const std::bad_alloc&) {
    // The recursion needs no memory beyond its stack.
  }
  if (!gathered) {
    std::vector<std::int32_t>().swap(order);
    walkrecursive(run, root, wanted, access, whereami, visit);
    return;
  }
  constexpr std::size_t kAhead = 12;
  TWordNode node;
  TNodeKey key;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i + 2 * kAhead < order.size()) run.store.prefetchrow(order[i + 2 * kAhead]);
    if (i + kAhead < order.size()) run.store.prefetchrowword(order[i + kAhead]);
    if (readrow(run, order[i], wanted, access, whereami, node, key))
      visit(node.listnum, node, noderange(run.files, node));
  }
}

TSectionVisitor forsection(const TRowVisitor& row) {
  return [&row](int, const TWordNode& node, int range) { row(node, range); };
}

}  // namespace

void walktree(const TWalkRun& run, std::int32_t root, int list, TAccess access,
              const TRowVisitor& row) {
  walkfrom(run, root, TSectionSet({list}), access,
           list >= TSectionSet::kFamilyLists ? "writefamlist" : "writetypelist", forsection(row));
}

void walknodes(const TWalkRun& run, int list, TAccess access, const TRowVisitor& row) {
  walknodes(run, std::vector<int>{list}, access, forsection(row));
}

void walknodes(const TWalkRun& run, const std::vector<int>& lists, TAccess access,
               const TSectionVisitor& row) {
  const TSectionSet wanted(lists);
  TWordNode node;
  TNodeKey key;
  for (std::int32_t n = 1, nodes = run.store.nodecount(); n <= nodes; ++n) {
    // A node the store knows to be of no wanted list counts its read, as readrow would.
    const std::int32_t kept = run.store.keptlist(n);
    if (kept != TNodeStore::kUnknownList &&
        (kept == TNodeStore::kWordless || !wanted.listed(kept))) {
      run.store.passby(n, access);
      continue;
    }
    if (readrow(run, n, wanted, access, "dump sort", node, key))
      row(node.listnum, node, noderange(run.files, node));
  }
}

void walksection(const TWalkRun& run, int list, TAccess access, const TRowVisitor& row) {
  walksections(run, {list}, access, forsection(row));
}

void walksections(const TWalkRun& run, const std::vector<int>& lists, TAccess access,
                  const TSectionVisitor& row) {
  if (!run.alphabetical) {
    walknodes(run, lists, access, row);
    return;
  }
  std::vector<int> types, families;
  for (int list : lists) (list >= TSectionSet::kFamilyLists ? families : types).push_back(list);
  for (const auto& [kind, roots, whereami] :
       {std::tuple{&types, &run.trees.typeroots, "writetypelist"},
        std::tuple{&families, &run.trees.famroots, "writefamlist"}}) {
    if (kind->empty()) continue;
    const TSectionSet wanted(*kind);
    for (int c = kFirstRootCode; c <= 255; ++c)
      walkfrom(run, (*roots)[static_cast<unsigned char>(c)], wanted, access, whereami, row);
  }
}

}  // namespace kestrom
