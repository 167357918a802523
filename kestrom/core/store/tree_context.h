// What the tree code reads and changes of a run beside its node store: the roots of the trees,
// the depth a store fault names, the file slot tokens count in and the counters of types.
#pragma once

#include <cstdint>

#include "kestrom/core/store/node_store.h"

namespace kestrom {

// List numbers of a node: 1 to 32 the base and supplementary lists, then the stop list and no
// list; a family node has 100 times its list's number.
constexpr int kMaxBaseLists = 32;
constexpr int kStopList = 33;
constexpr int kNoList = 34;
constexpr int kFirstRootCode = 65;  // tree roots exist for first characters 65 to 255

// Node numbers of the tree roots, indexed by the code of the first character (65 to 255).
struct TRoots {
  std::int32_t root[256];
  std::int32_t& operator[](unsigned char c) { return root[c]; }
  std::int32_t operator[](unsigned char c) const { return root[c]; }
  void clear() {
    for (auto& r : root) r = -1;
  }
};

// The roots of the type and family trees in the store, and whether the last insertion grew one.
struct TTrees {
  TRoots typeroots;
  TRoots famroots;
  bool typegrew = false, famgrew = false;
};

// A tree operation's part of a run: the store, and the depth of the operation under way, which
// a store fault names.
struct TTreeRun {
  TNodeStore& store;
  int& depth;
};

// The type tree's part: besides the tree's, the file slot the tokens count in, as the run sets it
// for each input file, and the counters of the types added and of those in no list.
struct TTypeRun {
  TTreeRun tree;
  const int& slot;
  std::int32_t& newtypes;
  std::int32_t& othertypes;
};

}  // namespace kestrom
