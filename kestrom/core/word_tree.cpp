// Type tree insertion.
#include "kestrom/core/word_tree.h"

#include <array>

#include "kestrom/core/avl_insert.h"

namespace kestrom {

namespace {

constexpr const char* kWhere = "addtowrdlist";

void countread(TRunContext& rc, std::int32_t n) {
  ++(n > rc.memlimit ? rc.diskreads : rc.cachereads);
}

void countwrite(TRunContext& rc, std::int32_t n) {
  ++(n > rc.memlimit ? rc.diskwrites : rc.cachewrites);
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
void insertwhole(TRunContext& rc, std::int32_t& root, const TShortText& word, bool& grew) {
  avlinsert(
      rc, root, word, grew, kWhere,
      [&](TWordNode& p) {
        p = TWordNode{};
        p.word = word;
        p.typefreq = 1;
        p.listnum = kNoList;
        p.filefreq[rc.curslot] = 1;
        ++rc.othertypes;
        ++rc.newtypes;
      },
      [&](TWordNode& p, std::int32_t n) {
        ++p.typefreq;
        ++p.filefreq[rc.curslot];
        writenode(rc, n, p);
      });
}

}  // namespace

// The recursive insertion reads every node on the path and writes each back, changing only the
// word's own counts, or the children and balances of the nodes that take a new node and
// rebalance. This does those changes in place, field by field, and counts the same reads and
// writes, where each node lives.
void addtowrdlist(TRunContext& rc, std::int32_t& root, const TShortText& word, bool& grew) {
  std::array<TStep, kMaxPath> path;
  int steps = 0;
  std::int32_t memory = 0;
  std::int32_t disk = 0;
  TNodeKey key;
  for (std::int32_t n = root; n != -1;) {
    if (steps == kMaxPath) return insertwhole(rc, root, word, grew);
    if (n > 0 && n <= rc.memlimit && n / kBlockNodes <= rc.highblock &&
        rc.nodeblocks[static_cast<std::size_t>(n / kBlockNodes)]) {
      const TWordNode& p =
          rc.nodeblocks[static_cast<std::size_t>(n / kBlockNodes)][n % kBlockNodes];
      key = TNodeKey{p.word.view(), p.left, p.right, p.listnum};
      ++memory;
    } else if (peekkey(rc, n, key)) {
      ++(n > rc.memlimit ? disk : memory);
    } else {
      return insertwhole(rc, root, word, grew);
    }
    const int order = compareword(key.word, word.view());
    if (order == 0) {
      countinplace(rc, n, rc.curslot);
      rc.cachereads += memory;
      rc.cachewrites += memory;
      rc.diskreads += disk;
      rc.diskwrites += disk;
      rc.depth += memory + disk;
      grew = false;
      return;
    }
    path[static_cast<std::size_t>(steps++)] = TStep{n, order > 0};
    n = order > 0 ? key.left : key.right;
  }

  // A new word: every node on the path is read and written back once, and the new node is
  // written below the last one.
  rc.cachereads += memory;
  rc.cachewrites += memory;
  rc.diskreads += disk;
  rc.diskwrites += disk;
  rc.depth += steps + 1;
  ++rc.nodecount;
  const std::int32_t fresh = rc.nodecount;
  TWordNode p{};
  p.balance = 0;
  p.word = word;
  p.typefreq = 1;
  p.listnum = kNoList;
  p.filefreq[rc.curslot] = 1;
  p.left = -1;
  p.right = -1;
  ++rc.othertypes;
  writenode(rc, fresh, p);
  ++rc.newtypes;

  // Points the link that led to path step i at node n.
  auto relink = [&](int i, std::int32_t n) {
    if (i == 0) {
      root = n;
      return;
    }
    const TStep& parent = path[static_cast<std::size_t>(i - 1)];
    TNodeLinks links = readlinks(rc, parent.node, kWhere);
    (parent.left ? links.left : links.right) = n;
    setlinks(rc, parent.node, links);
  };
  relink(steps, fresh);

  // Back up the path while the subtree below grew.
  grew = true;
  for (int i = steps - 1; i >= 0 && grew; --i) {
    const std::int32_t top = path[static_cast<std::size_t>(i)].node;
    const bool leftside = path[static_cast<std::size_t>(i)].left;
    const std::int8_t sign = leftside ? -1 : 1;  // the side that grew
    TNodeLinks lp = readlinks(rc, top, kWhere);
    if (lp.balance == -sign) {
      lp.balance = 0;
      grew = false;
      setlinks(rc, top, lp);
      countwrite(rc, top);
      continue;
    }
    if (lp.balance == 0) {
      lp.balance = sign;
      setlinks(rc, top, lp);
      countwrite(rc, top);
      continue;
    }
    // Rebalance: the grown side was already the higher one.
    auto near = [leftside](TNodeLinks& l) -> std::int32_t& { return leftside ? l.left : l.right; };
    auto far = [leftside](TNodeLinks& l) -> std::int32_t& { return leftside ? l.right : l.left; };
    const std::int32_t child = near(lp);
    TNodeLinks lc = readlinks(rc, child, kWhere);
    countread(rc, child);
    std::int32_t newtop;
    if (lc.balance == sign) {
      near(lp) = far(lc);
      far(lc) = top;
      lp.balance = 0;
      lc.balance = 0;  // the new top, read again and balanced below
      setlinks(rc, top, lp);
      setlinks(rc, child, lc);
      countwrite(rc, top);
      countwrite(rc, child);
      newtop = child;
    } else {
      const std::int32_t middle = far(lc);
      TNodeLinks lm = readlinks(rc, middle, kWhere);
      countread(rc, middle);
      far(lc) = near(lm);
      near(lm) = child;
      near(lp) = far(lm);
      far(lm) = top;
      lp.balance = lm.balance == sign ? static_cast<std::int8_t>(-sign) : 0;
      lc.balance = lm.balance == -sign ? sign : 0;
      lm.balance = 0;
      setlinks(rc, top, lp);
      setlinks(rc, child, lc);
      setlinks(rc, middle, lm);
      countwrite(rc, top);
      countwrite(rc, child);
      countwrite(rc, middle);
      newtop = middle;
    }
    countread(rc, newtop);
    countwrite(rc, newtop);
    relink(i, newtop);
    grew = false;
  }
}

}  // namespace kestrom
