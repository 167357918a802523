// Node store: memory blocks for the first 179999 nodes, the cached overflow file beyond.
#include "kestrom/core/store/node_store.h"

#include <cstring>

#include "common/filenames.h"

namespace kestrom {

namespace {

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

void TNodeStore::reset(const std::string& treepath) {
  // The old file object goes first, so the previous overflow file is let go before a new one is
  // opened, perhaps at the same path.
  treefile_.reset();
  treefile_ = std::make_unique<TreeFile>(treepath);
  nodecount_ = 0;
  counts_ = TAccessCounts{};
  releaseblocks();
  newblock(0);
  // newblock leaves its slots without set values, so all 3001 are filled here; a read of an
  // unwritten number in block 0 then gives the blank node.
  for (int s = 0; s < kBlockSlots; ++s) setblocknode(0, s, blanknode_, blanknode_.nodenum);
  memlimit_ = memlimitsetting_;
  treesvalid_ = true;
}

void TNodeStore::requiretrees(const char* whereami) const {
  if (!treesvalid_)
    throw TFatalStoreError(std::string("whereami: ") + whereami +
                           " the store is sorted, its trees can no longer be searched");
}

bool TNodeStore::closetreefile() {
  const bool open = treefile_ != nullptr;
  treefile_.reset();
  lists_ = {};
  return open;
}

// nodecount_ keeps its value, but with the node arrays gone every check on a memory node fails
// until newblock runs again.
void TNodeStore::releaseblocks() {
  for (TNodeBlock& block : blocks_) block = TNodeBlock{};
  highblock_ = 0;
  lists_ = {};
}

void TNodeStore::newblock(int b) {
  blocks_[static_cast<std::size_t>(b)].nodes.reset(new TBlockNode[kBlockSlots]);
  blocks_[static_cast<std::size_t>(b)].keys.reset(new TBlockKey[kBlockSlots]);
}

// Writes the record and its search key together, since searches read prefix and children from the
// key alone. The number is set after the head is copied, because node may still carry the number
// of the place it came from.
void TNodeStore::setblocknode(int b, int s, const TWordNode& node, std::int32_t nodenum) {
  TNodeBlock& block = blocks_[static_cast<std::size_t>(b)];
  // Both records are trivially copyable; the head is the same bytes in each.
  TBlockNode& target = block.nodes[s];
  std::memcpy(static_cast<void*>(&target), &node, TBlockNode::kHeadBytes);
  target.nodenum = nodenum;
  target.left = node.left;
  target.right = node.right;
  block.keys[s] = TBlockKey{wordprefix(node.word.view()), node.left, node.right};
  // An array that exists is written even with a zero, or the slot would keep the count of the node
  // it held before. One that does not exist is made only for a nonzero count.
  for (int k = 1; k <= TFileFreqs::kSlots; ++k) {
    std::unique_ptr<std::int32_t[]>& counts = block.filefreqs[static_cast<std::size_t>(k - 1)];
    if (counts)
      counts[s] = node.filefreq[k];
    else if (node.filefreq[k] != 0)
      slotcounts(block, k)[s] = node.filefreq[k];
  }
}

void TNodeStore::getblocknode(std::int32_t n, TWordNode& node) const {
  const TNodeBlock& block = blocks_[static_cast<std::size_t>(n / kBlockNodes)];
  const int s = n % kBlockNodes;
  const TBlockNode& b = block.nodes[s];
  std::memcpy(static_cast<void*>(&node), &b, TBlockNode::kHeadBytes);
  node.left = b.left;
  node.right = b.right;
  // A file slot without an array has had no count stored in this block, so it reads as 0.
  for (int k = 1; k <= TFileFreqs::kSlots; ++k) {
    const std::int32_t* counts = block.filefreqs[static_cast<std::size_t>(k - 1)].get();
    node.filefreq[k] = counts ? counts[s] : 0;
  }
}

void TNodeStore::flush() {
  if (treefile_) treefile_->flush();
}

void TNodeStore::dropindex() {
  if (treefile_) treefile_->dropindex();
}

// With the default limit, node 179999 goes to block 59, slot 2999, and node 180000 becomes record
// 1 of the overflow file. Node 3000 opens block 1 at slot 0.
void TNodeStore::placenode(std::int32_t n, const TWordNode& node) {
  keeplist(n, node);
  if (n > memlimit_) {
    TWordNode copy = node;
    copy.nodenum = n;
    treefile_->write(static_cast<std::int64_t>(n) - memlimit_, copy);
    return;
  }
  const int b = n / kBlockNodes;
  // Blocks are opened only above highblock_, so first writes must reach them in ascending order.
  if (b > highblock_) {
    newblock(b);
    highblock_ = b;
  }
  setblocknode(b, n % kBlockNodes, node, n);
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
  // In memory the check goes by block and not by nodecount_, and it accepts node 0, which inblock
  // refuses.
  if (n < 0 || n / kBlockNodes > highblock_ ||
      !blocks_[static_cast<std::size_t>(n / kBlockNodes)].nodes)
    fault(n, whereami, depth);
  getblocknode(n, node);
  ++counts_.cachereads;
}

bool TNodeStore::stored(std::int32_t n) const {
  if (n > memlimit_) return n <= nodecount_ && treefile_;
  return n >= 0 && n / kBlockNodes <= highblock_ &&
         blocks_[static_cast<std::size_t>(n / kBlockNodes)].nodes;
}

bool TNodeStore::peekkey(std::int32_t n, TNodeKey& key) {
  if (!stored(n)) return false;
  if (n > memlimit_) {
    treefile_->key(static_cast<std::int64_t>(n) - memlimit_, key);
    return true;
  }
  const TBlockNode& node = blocknode(n);
  key = TNodeKey{node.word.view(), node.left, node.right, node.listnum, node.typefreq};
  return true;
}

void TNodeStore::fetchnode(std::int32_t n, TWordNode& node, const char* whereami, int depth) {
  if (!stored(n)) fault(n, whereami, depth);
  if (n > memlimit_)
    treefile_->read(static_cast<std::int64_t>(n) - memlimit_, node);
  else
    getblocknode(n, node);
}

// A run may straddle the memory limit. With the limit at 179999, first 179998 and count 5, two
// nodes are copied singly from their block and records 1 to 3 are read in one piece.
void TNodeStore::fetchrun(std::int32_t first, std::int32_t count, TWordNode* nodes,
                          const char* whereami, int depth) {
  std::int32_t k = 0;
  for (; k < count && first + k <= memlimit_; ++k) fetchnode(first + k, nodes[k], whereami, depth);
  if (k == count) return;
  // The numbers are consecutive, so checking both ends covers those between.
  if (!stored(first + k) || !stored(first + count - 1)) fault(first + count - 1, whereami, depth);
  treefile_->readrecords(static_cast<std::int64_t>(first + k) - memlimit_,
                         static_cast<std::size_t>(count - k), nodes + k);
}

void TNodeStore::placerun(std::int32_t first, std::int32_t count, TWordNode* nodes) {
  std::int32_t k = 0;
  for (; k < count && first + k <= memlimit_; ++k) placenode(first + k, nodes[k]);
  if (k == count) return;
  // The records are written straight from the caller's array, so their numbers are set in it, and
  // list numbers are noted here because placenode is not called for them.
  for (std::int32_t j = k; j < count; ++j) {
    nodes[j].nodenum = first + j;
    keeplist(first + j, nodes[j]);
  }
  treefile_->writerecords(static_cast<std::int64_t>(first + k) - memlimit_,
                          static_cast<std::size_t>(count - k), nodes + k);
}

// When it returns false, left and right are left untouched.
bool TNodeStore::children(std::int32_t n, std::int32_t& left, std::int32_t& right) {
  if (inblock(n)) {
    const TBlockKey& key = blockkey(n);
    left = key.left;
    right = key.right;
    return true;
  }
  if (!infile(n)) return false;
  TNodeKey key;
  filekey(n, key);
  left = key.left;
  right = key.right;
  return true;
}

std::string TNodeStore::scratchfolder() const {
  const std::string folder = treefile_ ? common::folderpart(treefile_->path()) : std::string();
  return folder.empty() ? "./" : folder;
}

TNodeLinks TNodeStore::peeklinks(std::int32_t n, const char* whereami, int depth) {
  if (!stored(n)) fault(n, whereami, depth);
  if (n > memlimit_) return treefile_->links(static_cast<std::int64_t>(n) - memlimit_);
  const TBlockNode& node = blocknode(n);
  return TNodeLinks{node.left, node.right, node.balance};
}

// Makes no check of its own, so n must already be a stored node.
void TNodeStore::placelinks(std::int32_t n, const TNodeLinks& links) {
  if (n > memlimit_) {
    treefile_->setlinks(static_cast<std::int64_t>(n) - memlimit_, links);
    return;
  }
  TNodeBlock& block = blocks_[static_cast<std::size_t>(n / kBlockNodes)];
  TBlockNode& node = block.nodes[n % kBlockNodes];
  node.left = links.left;
  node.right = links.right;
  node.balance = links.balance;
  // The children are held twice in a block: descend and children read them from the key, peeklinks
  // and getblocknode from the record. Both must change together, or searches and insertions would
  // follow different trees.
  TBlockKey& key = block.keys[n % kBlockNodes];
  key.left = links.left;
  key.right = links.right;
}

}  // namespace kestrom
