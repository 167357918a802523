// The height-balanced insertion shared by the type tree and the family tree. It reads and writes
// nodes through the node store in a fixed pattern, which the access counters of the report show.
#pragma once

#include <cstdint>

#include "kestrom/core/store/node_store.h"
#include "kestrom/core/store/tree_context.h"

namespace kestrom {

// Inserts key under root (a root entry, or a child field of the parent's working copy).
// makenode(P) fills P as the new node; onequal(P, n) handles a key already present in node n
// (P a copy of it) and writes what it changes. grew tells the caller whether the subtree under root
// grew in height.
template <class MakeNode, class OnEqual>
void avlinsert(const TTreeRun& run, std::int32_t& root, const TShortText& key, bool& grew,
               const char* whereami, MakeNode&& makenode, OnEqual&& onequal) {
  ++run.depth;
  TWordNode p;
  if (root == -1) {
    root = run.store.newnode();
    makenode(p);
    p.nodenum = root;
    p.balance = 0;
    p.left = -1;
    p.right = -1;
    grew = true;
    run.store.writenode(root, p);
    return;
  }
  run.store.readnode(root, p, whereami, run.depth);
  int order = compareword(p.word, key);
  if (order == 0) {
    onequal(p, root);
    grew = false;
    return;
  }
  const bool leftside = order > 0;
  avlinsert(run, leftside ? p.left : p.right, key, grew, whereami, makenode, onequal);
  run.store.writenode(root, p);
  if (!grew) return;
  // sign is -1 when the left side grew, +1 when the right side grew.
  const std::int8_t sign = leftside ? -1 : 1;
  if (p.balance == -sign) {
    p.balance = 0;
    grew = false;
    run.store.writenode(root, p);
    return;
  }
  if (p.balance == 0) {
    p.balance = sign;
    run.store.writenode(root, p);
    return;
  }
  // Rebalance: the grown side was already the higher one.
  auto near = [leftside](TWordNode& n) -> std::int32_t& { return leftside ? n.left : n.right; };
  auto far = [leftside](TWordNode& n) -> std::int32_t& { return leftside ? n.right : n.left; };
  const std::int32_t child = near(p);
  TWordNode p1;
  run.store.readnode(child, p1, whereami, run.depth);
  if (p1.balance == sign) {
    near(p) = far(p1);
    far(p1) = root;
    p.balance = 0;
    run.store.writenode(root, p);
    root = child;
    run.store.writenode(child, p1);
  } else {
    const std::int32_t middle = far(p1);
    TWordNode p2;
    run.store.readnode(middle, p2, whereami, run.depth);
    far(p1) = near(p2);
    near(p2) = child;
    near(p) = far(p2);
    far(p2) = root;
    p.balance = p2.balance == sign ? static_cast<std::int8_t>(-sign) : 0;
    p1.balance = p2.balance == -sign ? sign : 0;
    run.store.writenode(root, p);
    run.store.writenode(child, p1);
    root = middle;
    run.store.writenode(middle, p2);
  }
  run.store.readnode(root, p, whereami, run.depth);
  p.balance = 0;
  run.store.writenode(root, p);
  grew = false;
}

}  // namespace kestrom
