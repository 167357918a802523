// The node store: fixed 188-byte word nodes addressed by number, in memory blocks up to node
// 179999 and in the overflow file "tree.dvp" beyond, with the counters of logical node accesses
// that the report prints.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kestrom/core/store/tree_file.h"
#include "kestrom/core/store/word_node.h"

namespace kestrom {

constexpr std::int32_t kMemLimit = 179999;
constexpr int kBlockNodes = 3000;  // node numbers per block
constexpr int kBlockSlots = 3001;  // slots allocated per block
constexpr int kMaxBlocks = 60;

// The store found an inconsistency in its trees; the program must end. what() is the
// "whereami: " line.
struct TFatalStoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Logical node accesses, as the report prints them; 64 bits, since a large corpus makes
// billions of them.
struct TAccessCounts {
  std::int64_t cachereads = 0, cachewrites = 0, diskreads = 0, diskwrites = 0;

  friend TAccessCounts operator-(const TAccessCounts& a, const TAccessCounts& b) {
    return {a.cachereads - b.cachereads, a.cachewrites - b.cachewrites, a.diskreads - b.diskreads,
            a.diskwrites - b.diskwrites};
  }
  bool operator==(const TAccessCounts&) const = default;
};

// A node in a memory block: its record without the per-file counts, which the block keeps apart
// by file slot, each slot's array made when a count of that slot is first stored. A run over one
// text so keeps 64 bytes a node in memory instead of 188.
struct TBlockNode {
  std::int32_t nodenum;
  std::int8_t balance;
  TShortText word;
  std::int32_t famrange;
  std::int32_t typefreq;
  std::int32_t famfreq;
  std::int32_t listnum;
  std::int32_t left;
  std::int32_t right;
};

// Node n (n >= 1) lives in slot n % 3000 of memory block n / 3000 while n <= memlimit, and in
// record n - memlimit of the overflow file beyond. readnode and writenode count one logical
// access each; the other ways in count none, for walks that count their accesses themselves
// with countread, countwrite and countpath. A number that names no stored node ends a checked
// access with TFatalStoreError naming whereami, the number and the caller's depth.
class TNodeStore {
 public:
  TNodeStore();
  ~TNodeStore();
  TNodeStore(const TNodeStore&) = delete;
  TNodeStore& operator=(const TNodeStore&) = delete;

  // Empties the store as a run starts it: no nodes, block 0 filled with blank nodes and no
  // other block, memlimit from its setting, counters at 0, and a fresh overflow file at
  // treepath.
  void reset(const std::string& treepath);
  // Closes the overflow file; true when one was open. Deleting it is the caller's business.
  bool closetreefile();
  // Releases every node block.
  void releaseblocks();
  // The sort moves nodes between numbers and leaves the tree links behind: from then until the
  // next reset, a tree search is refused.
  void marktreesinvalid() { treesvalid_ = false; }
  bool treesvalid() const { return treesvalid_; }
  // Throws TFatalStoreError naming whereami when the trees no longer hold.
  void requiretrees(const char* whereami) const;
  // Writes every change of the overflow file to the file.
  void flush();
  // Drops the overflow file's search index, for when records are about to move between numbers
  // (the sort).
  void dropindex();

  // Stores a copy of node as node n (n >= 1), with nodenum set to n in the stored copy.
  void writenode(std::int32_t n, const TWordNode& node) {
    placenode(n, node);
    countwrite(n);
  }
  // writenode, for a write the caller has counted already.
  void placenode(std::int32_t n, const TWordNode& node);
  // Copies node n into node.
  void readnode(std::int32_t n, TWordNode& node, const char* whereami, int depth);

  // The word, children and list number of node n, without copying its record. False where
  // readnode would stop with its fatal error. The word stays valid until the next store access.
  bool peekkey(std::int32_t n, TNodeKey& key);
  // The record of node n, for a read the caller has counted already.
  void fetchnode(std::int32_t n, TWordNode& node, const char* whereami, int depth);
  // Nodes first to first + count - 1 into nodes, and back with each nodenum set, for moves the
  // caller counts itself (the sort); a run of the overflow file goes in one piece.
  void fetchrun(std::int32_t first, std::int32_t count, TWordNode* nodes, const char* whereami,
                int depth);
  void placerun(std::int32_t first, std::int32_t count, TWordNode* nodes);
  // The folder of the overflow file, with its final slash, where the sort puts its scratch file.
  std::string scratchfolder() const;

  // From now until the store is reset or released, keeps the list number of each node 1 to
  // nodecount as it is written, so that a walk in node order can pass over the nodes of other
  // lists without reading them (the sort writes every node). keptlist(n) is kWordless for a node
  // without a word and kUnknownList for a node not written since.
  void keeplists() { lists_.assign(static_cast<std::size_t>(nodecount_) + 1, kUnknownList); }
  static constexpr std::int16_t kWordless = -1;
  static constexpr std::int16_t kUnknownList = INT16_MIN;
  std::int32_t keptlist(std::int32_t n) const {
    return n >= 0 && static_cast<std::size_t>(n) < lists_.size()
               ? lists_[static_cast<std::size_t>(n)]
               : kUnknownList;
  }
  // Adds one token of file slot to node n where it is stored. False, with nothing changed, when
  // its count is kMaxNodeCount already; a file slot holds no more than the count.
  bool countinplace(std::int32_t n, int slot) {
    if (n > memlimit_) return treefile_->count(static_cast<std::int64_t>(n) - memlimit_, slot);
    TNodeBlock& block = blocks_[static_cast<std::size_t>(n / kBlockNodes)];
    TBlockNode& node = block.nodes[n % kBlockNodes];
    if (node.typefreq == kMaxNodeCount) return false;
    ++node.typefreq;
    ++slotcounts(block, slot)[n % kBlockNodes];
    return true;
  }
  // The children and balance of node n.
  TNodeLinks readlinks(std::int32_t n, const char* whereami, int depth);
  // Changes the children and balance of node n where it is stored.
  void setlinks(std::int32_t n, const TNodeLinks& links);

  // Node n lives in a memory block, where its key and word can be looked at in place.
  bool inblock(std::int32_t n) const {
    return n > 0 && n <= memlimit_ && n / kBlockNodes <= highblock_ &&
           blocks_[static_cast<std::size_t>(n / kBlockNodes)].nodes;
  }
  // For n in a memory block: its search key and its word.
  const TBlockKey& blockkey(std::int32_t n) const {
    return blocks_[static_cast<std::size_t>(n / kBlockNodes)].keys[n % kBlockNodes];
  }
  std::string_view blockword(std::int32_t n) const { return blocknode(n).word.view(); }
  // Node n is a stored record of the overflow file.
  bool infile(std::int32_t n) const { return n > memlimit_ && n <= nodecount_ && treefile_; }
  // For n in the overflow file: its key, which stays valid until the next store access.
  void filekey(std::int32_t n, TNodeKey& key) {
    treefile_->key(static_cast<std::int64_t>(n) - memlimit_, key);
  }
  // Asks the processor to fetch what a search step at node n looks at.
  void prefetchkey(std::int32_t n) const {
    if (inblock(n))
      prefetchline(&blockkey(n));
    else if (infile(n))
      treefile_->prefetchkey(static_cast<std::int64_t>(n) - memlimit_);
  }
  // Asks the processor to fetch the word of node n, for n in a memory block.
  void prefetchword(std::int32_t n) const { prefetchline(&blocknode(n).word); }
  // Asks the processor to fetch what countinplace(n, slot) changes.
  void prefetchcount(std::int32_t n, int slot) const {
    if (inblock(n)) {
      const TNodeBlock& block = blocks_[static_cast<std::size_t>(n / kBlockNodes)];
      prefetchline(&block.nodes[n % kBlockNodes].typefreq);
      if (const std::int32_t* counts = block.filefreqs[static_cast<std::size_t>(slot - 1)].get())
        prefetchline(&counts[n % kBlockNodes]);
    } else if (infile(n)) {
      treefile_->prefetchkey(static_cast<std::int64_t>(n) - memlimit_);
    }
  }

  // Node n lives beyond memlimit, where its accesses count as disk accesses.
  bool ondisk(std::int32_t n) const { return n > memlimit_; }
  // One logical read or write of node n, made by other means than readnode and writenode.
  void countread(std::int32_t n) { ++(n > memlimit_ ? counts_.diskreads : counts_.cachereads); }
  void countwrite(std::int32_t n) { ++(n > memlimit_ ? counts_.diskwrites : counts_.cachewrites); }
  // A path of memory and disk nodes, each read and written back once.
  void countpath(std::int32_t memory, std::int32_t disk) {
    counts_.cachereads += memory;
    counts_.cachewrites += memory;
    counts_.diskreads += disk;
    counts_.diskwrites += disk;
  }

  const TAccessCounts& counts() const { return counts_; }
  std::int64_t cachereads() const { return counts_.cachereads; }
  std::int64_t cachewrites() const { return counts_.cachewrites; }
  std::int64_t diskreads() const { return counts_.diskreads; }
  std::int64_t diskwrites() const { return counts_.diskwrites; }

  // The highest node number handed out.
  std::int32_t nodecount() const { return nodecount_; }
  // Hands out the next node number.
  std::int32_t newnode() { return ++nodecount_; }
  // For a store filled by number rather than by newnode (tests, benchmarks).
  void setnodecount(std::int32_t n) { nodecount_ = n; }
  std::int32_t memlimit() const { return memlimit_; }
  // Sets memlimit now and at every reset; lowered only by tests, to put the overflow file to
  // work on small texts.
  void setmemlimit(std::int32_t n) { memlimit_ = memlimitsetting_ = n; }
  // The highest memory block allocated.
  int highblock() const { return highblock_; }
  // What every slot of block 0 holds before it is written, and the spare node of the sort.
  const TWordNode& blanknode() const { return blanknode_; }

 private:
  struct TNodeBlock {
    std::unique_ptr<TBlockNode[]> nodes;
    std::unique_ptr<TBlockKey[]> keys;                                          // slot for slot
    std::array<std::unique_ptr<std::int32_t[]>, TFileFreqs::kSlots> filefreqs;  // by file slot - 1
  };
  const TBlockNode& blocknode(std::int32_t n) const {
    return blocks_[static_cast<std::size_t>(n / kBlockNodes)].nodes[n % kBlockNodes];
  }
  // The counts of file slot in block, made zero on first use.
  static std::int32_t* slotcounts(TNodeBlock& block, int slot) {
    std::unique_ptr<std::int32_t[]>& counts = block.filefreqs[static_cast<std::size_t>(slot - 1)];
    if (!counts) counts.reset(new std::int32_t[kBlockSlots]());
    return counts.get();
  }
  bool stored(std::int32_t n) const;
  void newblock(int b);
  // Slot s of block b from a whole record, the stored copy with nodenum; node n of a block into a
  // whole record.
  void setblocknode(int b, int s, const TWordNode& node, std::int32_t nodenum);
  void getblocknode(std::int32_t n, TWordNode& node) const;
  // Notes the list number of node n, written now, where lists are kept.
  void keeplist(std::int32_t n, const TWordNode& node) {
    if (static_cast<std::size_t>(n) >= lists_.size()) return;
    lists_[static_cast<std::size_t>(n)] = node.word.len == 0 ? kWordless
                                          : node.listnum >= 0 && node.listnum <= INT16_MAX
                                              ? static_cast<std::int16_t>(node.listnum)
                                              : kUnknownList;
  }
  [[noreturn]] void fault(std::int32_t n, const char* whereami, int depth) const;

  std::int32_t nodecount_ = 0;
  std::int32_t memlimit_ = kMemLimit;
  std::int32_t memlimitsetting_ = kMemLimit;
  int highblock_ = 0;
  std::array<TNodeBlock, kMaxBlocks> blocks_;
  TWordNode blanknode_;
  std::unique_ptr<TreeFile> treefile_;
  TAccessCounts counts_;
  bool treesvalid_ = true;
  std::vector<std::int16_t> lists_;  // see keeplists
};

}  // namespace kestrom
