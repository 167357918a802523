// Node store: memory blocks for the first 179999 nodes, the cached overflow file beyond.
#include "kestrom/core/node_store.h"

#include "kestrom/core/progress.h"
#include "kestrom/core/run_context.h"

namespace kestrom {

void writenode(TRunContext& rc, std::int32_t n, const TWordNode& node) {
  if (n > rc.memlimit) {
    TWordNode copy = node;
    copy.nodenum = n;
    rc.treefile->write(static_cast<std::int64_t>(n) - rc.memlimit, copy);
    ++rc.diskwrites;
    return;
  }
  int b = n / kBlockNodes;
  if (b > rc.highblock) {
    rc.nodeblocks[b].reset(new TWordNode[kBlockSlots]);
    rc.blockkeys[b].reset(new TBlockKey[kBlockSlots]);
    rc.highblock = b;
  }
  TWordNode& slot = rc.nodeblocks[b][n % kBlockNodes];
  slot = node;
  slot.nodenum = n;
  rc.blockkeys[b][n % kBlockNodes] = TBlockKey{wordprefix(node.word.view()), node.left, node.right};
  ++rc.cachewrites;
}

namespace {

[[noreturn]] void storefault(TRunContext& rc, std::int32_t n, const char* whereami) {
  std::string message = std::string("whereami: ") + whereami + "list_ptr: " + std::to_string(n) +
                        "depth: " + std::to_string(rc.depth);
  writeprogress(rc, message, "ERROR", 0);
  if (rc.resultsopen) {
    rc.resultsopen = false;
    try {
      rc.resultsfile->close();
    } catch (const common::IoError&) {
    }
  }
  throw TFatalStoreError(message);
}

}  // namespace

void readnode(TRunContext& rc, std::int32_t n, TWordNode& node, const char* whereami) {
  if (n > rc.memlimit) {
    if (n > rc.nodecount || !rc.treefile) storefault(rc, n, whereami);
    rc.treefile->read(static_cast<std::int64_t>(n) - rc.memlimit, node);
    ++rc.diskreads;
    return;
  }
  if (n < 0 || n / kBlockNodes > rc.highblock || !rc.nodeblocks[n / kBlockNodes])
    storefault(rc, n, whereami);
  node = rc.nodeblocks[n / kBlockNodes][n % kBlockNodes];
  ++rc.cachereads;
}

namespace {

bool stored(const TRunContext& rc, std::int32_t n) {
  if (n > rc.memlimit) return n <= rc.nodecount && rc.treefile;
  return n >= 0 && n / kBlockNodes <= rc.highblock && rc.nodeblocks[n / kBlockNodes];
}

}  // namespace

bool peekkey(TRunContext& rc, std::int32_t n, TNodeKey& key) {
  if (!stored(rc, n)) return false;
  if (n > rc.memlimit) {
    rc.treefile->key(static_cast<std::int64_t>(n) - rc.memlimit, key);
    return true;
  }
  const TWordNode& node = rc.nodeblocks[n / kBlockNodes][n % kBlockNodes];
  key = TNodeKey{node.word.view(), node.left, node.right, node.listnum, node.typefreq};
  return true;
}

void fetchnode(TRunContext& rc, std::int32_t n, TWordNode& node, const char* whereami) {
  if (!stored(rc, n)) storefault(rc, n, whereami);
  if (n > rc.memlimit)
    rc.treefile->read(static_cast<std::int64_t>(n) - rc.memlimit, node);
  else
    node = rc.nodeblocks[n / kBlockNodes][n % kBlockNodes];
}

void countinplace(TRunContext& rc, std::int32_t n, int slot) {
  if (n > rc.memlimit) {
    rc.treefile->count(static_cast<std::int64_t>(n) - rc.memlimit, slot);
    return;
  }
  TWordNode& node = rc.nodeblocks[n / kBlockNodes][n % kBlockNodes];
  ++node.typefreq;
  ++node.filefreq[slot];
}

TNodeLinks readlinks(TRunContext& rc, std::int32_t n, const char* whereami) {
  if (!stored(rc, n)) storefault(rc, n, whereami);
  if (n > rc.memlimit) return rc.treefile->links(static_cast<std::int64_t>(n) - rc.memlimit);
  const TWordNode& node = rc.nodeblocks[n / kBlockNodes][n % kBlockNodes];
  return TNodeLinks{node.left, node.right, node.balance};
}

void setlinks(TRunContext& rc, std::int32_t n, const TNodeLinks& links) {
  if (n > rc.memlimit) {
    rc.treefile->setlinks(static_cast<std::int64_t>(n) - rc.memlimit, links);
    return;
  }
  TWordNode& node = rc.nodeblocks[n / kBlockNodes][n % kBlockNodes];
  node.left = links.left;
  node.right = links.right;
  node.balance = links.balance;
  TBlockKey& key = rc.blockkeys[n / kBlockNodes][n % kBlockNodes];
  key.left = links.left;
  key.right = links.right;
}

void allocatefirstblock(TRunContext& rc) {
  releaseblocks(rc);
  rc.nodeblocks[0].reset(new TWordNode[kBlockSlots]);
  rc.blockkeys[0].reset(new TBlockKey[kBlockSlots]);
  const TBlockKey blank{wordprefix(rc.blanknode.word.view()), rc.blanknode.left,
                        rc.blanknode.right};
  for (int s = 0; s < kBlockSlots; ++s) {
    rc.nodeblocks[0][s] = rc.blanknode;
    rc.blockkeys[0][s] = blank;
  }
  rc.highblock = 0;
  rc.memlimit = rc.memlimitsetting;
}

void releaseblocks(TRunContext& rc) {
  for (auto& block : rc.nodeblocks) block.reset();
  for (auto& keys : rc.blockkeys) keys.reset();
  rc.highblock = 0;
}

}  // namespace kestrom
