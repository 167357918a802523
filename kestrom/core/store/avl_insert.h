// The height-balanced insertion shared by the type tree and the family tree. It reads and writes
// nodes through the node store in a fixed pattern, which the access counters of the report show.
#pragma once

#include <cstdint>

#include "kestrom/core/run/run_context.h"
#include "kestrom/core/store/node_store.h"

namespace kestrom {

// Inserts key under root (a root entry, or a child field of the parent's working copy).
// makenode(P) fills P as the new node; onequal(P, n) handles a key already present in node n
// (P a copy of it) and writes what it changes. grew tells the caller whether the subtree under root
// grew in height.
template <class MakeNode, class OnEqual>
void avlinsert(TRunContext& rc, std::int32_t& root, const TShortText& key, bool& grew,
               const char* whereami, MakeNode&& makenode, OnEqual&& onequal) {
  ++rc.control.depth;
  TWordNode p;
  if (root == -1) {
    root = rc.store.newnode();
    makenode(p);
    p.nodenum = root;
    p.balance = 0;
    p.left = -1;
    p.right = -1;
    grew = true;
    writenode(rc, root, p);
    return;
  }
  readnode(rc, root, p, whereami);
  int order = compareword(p.word, key);
  if (order == 0) {
    onequal(p, root);
    grew = false;
    return;
  }
  const bool leftside = order > 0;
  avlinsert(rc, leftside ? p.left : p.right, key, grew, whereami, makenode, onequal);
  writenode(rc, root, p);
  if (!grew) return;
  // sign is -1 when the left side grew, +1 when the right side grew.
  const std::int8_t sign = leftside ? -1 : 1;
  if (p.balance == -sign) {
    p.balance = 0;
    grew = false;
    writenode(rc, root, p);
    return;
  }
  if (p.balance == 0) {
    p.balance = sign;
    writenode(rc, root, p);
    return;
  }
  // Rebalance: the grown side was already the higher one.
  auto near = [leftside](TWordNode& n) -> std::int32_t& { return leftside ? n.left : n.right; };
  auto far = [leftside](TWordNode& n) -> std::int32_t& { return leftside ? n.right : n.left; };
  const std::int32_t child = near(p);
  TWordNode p1;
  readnode(rc, child, p1, whereami);
  if (p1.balance == sign) {
    near(p) = far(p1);
    far(p1) = root;
    p.balance = 0;
    writenode(rc, root, p);
    root = child;
    writenode(rc, child, p1);
  } else {
    const std::int32_t middle = far(p1);
    TWordNode p2;
    readnode(rc, middle, p2, whereami);
    far(p1) = near(p2);
    near(p2) = child;
    near(p) = far(p2);
    far(p2) = root;
    p.balance = p2.balance == sign ? static_cast<std::int8_t>(-sign) : 0;
    p1.balance = p2.balance == -sign ? sign : 0;
    writenode(rc, root, p);
    writenode(rc, child, p1);
    root = middle;
    writenode(rc, middle, p2);
  }
  readnode(rc, root, p, whereami);
  p.balance = 0;
  writenode(rc, root, p);
  grew = false;
}

}  // namespace kestrom
