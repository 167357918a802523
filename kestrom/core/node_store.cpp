// Node store: memory blocks for the first 179999 nodes, the cached overflow file beyond.
#include "kestrom/core/node_store.h"

namespace kestrom {

namespace {

// A child number of -1 means no child, and nodenum -1 marks a slot that no writenode has filled;
// fields not set here are zero.
TWordNode makeblanknode() {
  TWordNode node{};
  node.nodenum = -1;
  node.typefreq = 1;
  node.left = node.right = -1;
  return node;
}

}  // namespace

TNodeStore::TNodeStore() : blanknode_(makeblanknode()) {}

TNodeStore::~TNodeStore() = default;

// Starts an empty store for a new run. The old TreeFile is destroyed before the new one is made,
// so two objects never work on the same path at once.
void TNodeStore::reset(const std::string& treepath) {
  treefile_.reset();
  treefile_ = std::make_unique<TreeFile>(treepath);
  nodecount_ = 0;
  counts_ = TAccessCounts{};
  // Must come before block 0 is allocated, as it frees every block and sets highblock_ back to 0.
  releaseblocks();
  nodeblocks_[0].reset(new TWordNode[kBlockSlots]);
  blockkeys_[0].reset(new TBlockKey[kBlockSlots]);
  // blockkeys_ mirrors each slot's word prefix and children, so the blank slots need matching
  // blank keys.
  const TBlockKey blank{wordprefix(blanknode_.word.view()), blanknode_.left, blanknode_.right};
  for (int s = 0; s < kBlockSlots; ++s) {
    nodeblocks_[0][s] = blanknode_;
    blockkeys_[0][s] = blank;
  }
  // The setting takes effect only here. Record numbers in the tree file are counted from
  // memlimit_, so changing it while nodes are stored would make them point at other records.
  memlimit_ = memlimitsetting_;
  treesvalid_ = true;
}

// Guards searches that follow child links, which no longer lead by word order once the store is
// sorted.
void TNodeStore::requiretrees(const char* whereami) const {
  if (!treesvalid_)
    throw TFatalStoreError(std::string("whereami: ") + whereami +
                           " the store is sorted, its trees can no longer be searched");
}

// The result tells whether a file was open. Afterwards nodes above memlimit_ count as not stored,
// while those in memory stay readable.
bool TNodeStore::closetreefile() {
  const bool open = treefile_ != nullptr;
  treefile_.reset();
  return open;
}

void TNodeStore::releaseblocks() {
  for (auto& block : nodeblocks_) block.reset();
  for (auto& keys : blockkeys_) keys.reset();
  highblock_ = 0;
}

void TNodeStore::flush() {
  if (treefile_) treefile_->flush();
}

void TNodeStore::dropindex() {
  if (treefile_) treefile_->dropindex();
}

void TNodeStore::writenode(std::int32_t n, const TWordNode& node) {
  // Overflow records are numbered from 1: with memlimit_ at 179999, node 180000 becomes record 1.
  // The copy exists because nodenum must be set and the caller's node is const.
  if (n > memlimit_) {
    TWordNode copy = node;
    copy.nodenum = n;
    treefile_->write(static_cast<std::int64_t>(n) - memlimit_, copy);
    ++counts_.diskwrites;
    return;
  }
  int b = n / kBlockNodes;
  // Blocks are allocated when first reached: node 6000 falls in block 2, slot 0. A block that was
  // jumped over is not allocated later, so new nodes have to come in rising order.
  if (b > highblock_) {
    nodeblocks_[b].reset(new TWordNode[kBlockSlots]);
    blockkeys_[b].reset(new TBlockKey[kBlockSlots]);
    highblock_ = b;
  }
  TWordNode& slot = nodeblocks_[b][n % kBlockNodes];
  slot = node;
  slot.nodenum = n;
  // The key is renewed with the record; a stale one would give a wrong prefix or wrong children.
  blockkeys_[b][n % kBlockNodes] = TBlockKey{wordprefix(node.word.view()), node.left, node.right};
  ++counts_.cachewrites;
}

void TNodeStore::fault(std::int32_t n, const char* whereami, int depth) const {
  throw TFatalStoreError(std::string("whereami: ") + whereami + "list_ptr: " + std::to_string(n) +
                         "depth: " + std::to_string(depth));
}

void TNodeStore::readnode(std::int32_t n, TWordNode& node, const char* whereami, int depth) {
  if (n > memlimit_) {
    if (n > nodecount_ || !treefile_) fault(n, whereami, depth);
    treefile_->read(static_cast<std::int64_t>(n) - memlimit_, node);
    ++counts_.diskreads;
    return;
  }
  // In memory the check goes by block, not by node: a number beyond the last node written still
  // passes when its block is allocated.
  if (n < 0 || n / kBlockNodes > highblock_ || !nodeblocks_[n / kBlockNodes])
    fault(n, whereami, depth);
  node = nodeblocks_[n / kBlockNodes][n % kBlockNodes];
  ++counts_.cachereads;
}

// Applies the same tests as readnode, so peekkey can return false where readnode would throw; the
// two must be changed together.
bool TNodeStore::stored(std::int32_t n) const {
  if (n > memlimit_) return n <= nodecount_ && treefile_;
  return n >= 0 && n / kBlockNodes <= highblock_ && nodeblocks_[n / kBlockNodes];
}

bool TNodeStore::peekkey(std::int32_t n, TNodeKey& key) {
  if (!stored(n)) return false;
  if (n > memlimit_) {
    treefile_->key(static_cast<std::int64_t>(n) - memlimit_, key);
    return true;
  }
  const TWordNode& node = blocknode(n);
  key = TNodeKey{node.word.view(), node.left, node.right, node.listnum, node.typefreq};
  return true;
}

// Fails as readnode does but leaves counts_ alone, because the caller has counted this read.
void TNodeStore::fetchnode(std::int32_t n, TWordNode& node, const char* whereami, int depth) {
  if (!stored(n)) fault(n, whereami, depth);
  if (n > memlimit_)
    treefile_->read(static_cast<std::int64_t>(n) - memlimit_, node);
  else
    node = blocknode(n);
}

TNodeLinks TNodeStore::readlinks(std::int32_t n, const char* whereami, int depth) {
  if (!stored(n)) fault(n, whereami, depth);
  if (n > memlimit_) return treefile_->links(static_cast<std::int64_t>(n) - memlimit_);
  const TWordNode& node = blocknode(n);
  return TNodeLinks{node.left, node.right, node.balance};
}

// Unlike readlinks this makes no check, so n must name a stored node.
void TNodeStore::setlinks(std::int32_t n, const TNodeLinks& links) {
  if (n > memlimit_) {
    treefile_->setlinks(static_cast<std::int64_t>(n) - memlimit_, links);
    return;
  }
  TWordNode& node = nodeblocks_[n / kBlockNodes][n % kBlockNodes];
  node.left = links.left;
  node.right = links.right;
  node.balance = links.balance;
  // The children are held twice for nodes in memory, and both copies must change together. The
  // balance is not part of the key.
  TBlockKey& key = blockkeys_[n / kBlockNodes][n % kBlockNodes];
  key.left = links.left;
  key.right = links.right;
}

}  // namespace kestrom
