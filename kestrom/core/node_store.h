// The node store: fixed 188-byte word nodes addressed by number, in memory blocks up to node
// 179999 and in the overflow file "tree.dvp" beyond.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "kestrom/core/tree_file.h"
#include "kestrom/core/word_node.h"

namespace kestrom {

struct TRunContext;

constexpr std::int32_t kMemLimit = 179999;
constexpr int kBlockNodes = 3000;  // node numbers per block
constexpr int kBlockSlots = 3001;  // slots allocated per block
constexpr int kMaxBlocks = 60;

// Stores a copy of node as node n (n >= 1), with nodenum set to n in the stored copy.
void writenode(TRunContext& rc, std::int32_t n, const TWordNode& node);
// Copies node n into node. A number that names no stored node logs the "whereami: " line,
// closes the results file and throws TFatalStoreError.
void readnode(TRunContext& rc, std::int32_t n, TWordNode& node, const char* whereami);

// For walks that stand for reads the caller counts itself: the word, children and list number
// of node n, without copying its record. False where readnode would stop with its fatal error.
// The word stays valid until the next store access.
bool peekkey(TRunContext& rc, std::int32_t n, TNodeKey& key);
// The record of node n, for a read the caller has counted already.
void fetchnode(TRunContext& rc, std::int32_t n, TWordNode& node, const char* whereami);
// Adds one token of file slot to node n where it is stored; counts no access.
void countinplace(TRunContext& rc, std::int32_t n, int slot);
// The children and balance of node n, for a read the caller counts itself; a number that names
// no stored node stops like readnode.
TNodeLinks readlinks(TRunContext& rc, std::int32_t n, const char* whereami);
// Changes the children and balance of node n where it is stored; counts no access.
void setlinks(TRunContext& rc, std::int32_t n, const TNodeLinks& links);

// Allocates block 0 filled with copies of blanknode; highblock 0; memlimit from memlimitsetting.
void allocatefirstblock(TRunContext& rc);
// Releases every node block; highblock 0.
void releaseblocks(TRunContext& rc);

// The store found an inconsistency in its trees; the program must end.
struct TFatalStoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace kestrom
