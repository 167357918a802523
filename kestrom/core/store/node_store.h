// The node store: fixed 188-byte word nodes addressed by number, in memory blocks up to node
// 179999 and in the overflow file "tree.dvp" beyond, with the counters of logical node accesses
// that the report prints.
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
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

// A node in a memory block: the head of its record, byte for byte as TWordNode lays it out up to
// the per-file counts, then its children. The block keeps the counts apart by file slot, each
// slot's array made when a count of that slot is first stored: a run over one text so keeps 64
// bytes a node in memory instead of 188. The head goes in and out as one copy of kHeadBytes,
// so a field added to TWordNode's head, moved or changed in size stops the build below instead
// of being lost in a block.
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

  static constexpr std::size_t kHeadBytes = offsetof(TWordNode, filefreq);
};

// Field for field, TWordNode's head; both records are trivially copyable.
static_assert(std::is_trivially_copyable_v<TBlockNode> && std::is_trivially_copyable_v<TWordNode>);
static_assert(offsetof(TBlockNode, nodenum) == offsetof(TWordNode, nodenum) &&
              std::is_same_v<decltype(TBlockNode::nodenum), decltype(TWordNode::nodenum)>);
static_assert(offsetof(TBlockNode, balance) == offsetof(TWordNode, balance) &&
              std::is_same_v<decltype(TBlockNode::balance), decltype(TWordNode::balance)>);
static_assert(offsetof(TBlockNode, word) == offsetof(TWordNode, word) &&
              std::is_same_v<decltype(TBlockNode::word), decltype(TWordNode::word)>);
static_assert(offsetof(TBlockNode, famrange) == offsetof(TWordNode, famrange) &&
              std::is_same_v<decltype(TBlockNode::famrange), decltype(TWordNode::famrange)>);
static_assert(offsetof(TBlockNode, typefreq) == offsetof(TWordNode, typefreq) &&
              std::is_same_v<decltype(TBlockNode::typefreq), decltype(TWordNode::typefreq)>);
static_assert(offsetof(TBlockNode, famfreq) == offsetof(TWordNode, famfreq) &&
              std::is_same_v<decltype(TBlockNode::famfreq), decltype(TWordNode::famfreq)>);
static_assert(offsetof(TBlockNode, listnum) == offsetof(TWordNode, listnum) &&
              std::is_same_v<decltype(TBlockNode::listnum), decltype(TWordNode::listnum)>);
// The head ends where TWordNode's does: no field of TWordNode's head is missing here.
static_assert(offsetof(TBlockNode, left) == TBlockNode::kHeadBytes);

// How a walk reads the store: counted, as the results file's walk is recorded in the access
// counters it prints, or quietly, for every other reader.
enum class TAccess { kCounted, kQuiet };

// The nodes a search path passed, as the access counters tell them apart: in memory and on disk.
struct TStorePath {
  std::int32_t memory = 0;
  std::int32_t disk = 0;
  std::int32_t nodes() const { return memory + disk; }
};

// One word's search down a tree, a step at a time, so that several searches can run side by
// side and overlap their waits on memory (see TNodeStore::searchstep).
struct TWordSearch {
  std::int32_t n;        // the node to look at next, or the word's node once found
  TStorePath path;       // the nodes passed so far
  std::uint64_t prefix;  // wordprefix of the word
  TNodeKey key;          // an overflow node's key, fetched a step before it is compared
  bool havekey;
  bool haveprefix;  // node n's prefix is the word's; its record is being fetched
  bool found;
};

// The store of word nodes, addressed by number. Where a node lives (memory block or overflow
// file) is the store's own business, and so is the accounting of logical accesses that the
// report prints: the read* and write* members and the searches and walks count their accesses
// themselves, while peek*, fetch* and place* count none. A number that names no stored node ends
// a checked access with TFatalStoreError naming whereami, the number and the caller's depth.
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

  // Stores a copy of node as node n (n >= 1), with nodenum set to n in the stored copy; one
  // counted write.
  void writenode(std::int32_t n, const TWordNode& node) {
    placenode(n, node);
    countwrite(n);
  }
  // writenode, uncounted.
  void placenode(std::int32_t n, const TWordNode& node);
  // Copies node n into node; one counted read.
  void readnode(std::int32_t n, TWordNode& node, const char* whereami, int depth);
  // readnode, uncounted.
  void fetchnode(std::int32_t n, TWordNode& node, const char* whereami, int depth);

  // The word, children and list number of node n, without copying its record, uncounted. False
  // where readnode would stop with its fatal error. The word stays valid until the next store
  // access.
  bool peekkey(std::int32_t n, TNodeKey& key);
  // peekkey for a walk: one read of node n under access, and the fatal error for a number that
  // names no stored node.
  void readkey(std::int32_t n, TNodeKey& key, TAccess access, const char* whereami, int depth) {
    if (!peekkey(n, key)) fault(n, whereami, depth);
    if (access == TAccess::kCounted) countread(n);
  }
  // A walk passes node n by, knowing that it gives no row: one read under access.
  void passby(std::int32_t n, TAccess access) {
    if (access == TAccess::kCounted) countread(n);
  }
  // The children of node n, uncounted, from the small keys a walk reads. False where peekkey
  // would refuse n, and for node 0, which no tree holds.
  bool children(std::int32_t n, std::int32_t& left, std::int32_t& right);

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

  // Adds one token of file slot to node n where it is stored, uncounted. False, with nothing
  // changed, when its count is kMaxNodeCount already; a file slot holds no more than the count.
  bool countinplace(std::int32_t n, int slot) {
    if (n > memlimit_) return treefile_->count(static_cast<std::int64_t>(n) - memlimit_, slot);
    TNodeBlock& block = blocks_[static_cast<std::size_t>(n / kBlockNodes)];
    TBlockNode& node = block.nodes[n % kBlockNodes];
    if (node.typefreq == kMaxNodeCount) return false;
    ++node.typefreq;
    ++slotcounts(block, slot)[n % kBlockNodes];
    return true;
  }
  // A word found at node n at the end of path gains one token of file slot in place, counted as
  // the recursive insertion counts it: every node of the path read once and written back once.
  // False, with nothing changed or counted, when its count is full (see countinplace).
  bool addfound(std::int32_t n, int slot, const TStorePath& path) {
    if (!countinplace(n, slot)) return false;
    rewritepath(path);
    return true;
  }
  // Every node of path read once and written back once.
  void rewritepath(const TStorePath& path) {
    counts_.cachereads += path.memory;
    counts_.cachewrites += path.memory;
    counts_.diskreads += path.disk;
    counts_.diskwrites += path.disk;
  }

  // The children and balance of node n: peeklinks and placelinks uncounted, readlinks and
  // writelinks one counted read or write.
  TNodeLinks peeklinks(std::int32_t n, const char* whereami, int depth);
  void placelinks(std::int32_t n, const TNodeLinks& links);
  TNodeLinks readlinks(std::int32_t n, const char* whereami, int depth) {
    const TNodeLinks links = peeklinks(n, whereami, depth);
    countread(n);
    return links;
  }
  void writelinks(std::int32_t n, const TNodeLinks& links) {
    placelinks(n, links);
    countwrite(n);
  }

  // A search step at node n: the order of n's word against word (negative, zero or positive, as
  // compareword(n's word, word)), n's children, and n noted on path. prefix is the word's
  // wordprefix. False, with nothing noted, when n names no stored node.
  bool descend(std::int32_t n, const TShortText& word, std::uint64_t prefix, TStorePath& path,
               int& order, std::int32_t& left, std::int32_t& right) {
    if (inblock(n)) {
      const TBlockKey& k = blockkey(n);
      order = compareblock(n, k, prefix, word);
      left = k.left;
      right = k.right;
      ++path.memory;
      return true;
    }
    TNodeKey key;
    if (!peekkey(n, key)) return false;
    order = compareword(key.word, word.view());
    left = key.left;
    right = key.right;
    ++(n > memlimit_ ? path.disk : path.memory);
    return true;
  }
  // Starts search s for word at root (-1 for an empty tree), and asks for what its first step
  // looks at.
  void startsearch(TWordSearch& s, std::int32_t root, const TShortText& word) const {
    s.n = root;
    s.path = TStorePath{};
    s.havekey = s.haveprefix = s.found = false;
    if (root == -1) return;
    s.prefix = wordprefix(word.view());
    prefetchkey(root);
  }
  // One step of search s for word, whose tokens count in file slot; false once the search has
  // ended, found (s.found, s.n its node) or not. A node the search cannot look at ends it
  // unfound. A step that is about to compare what is not at hand yet asks for it and leaves the
  // comparison to the next step.
  bool searchstep(TWordSearch& s, const TShortText& word, int slot) {
    int order;
    std::int32_t left;
    std::int32_t right;
    if (inblock(s.n)) {
      const TBlockKey& key = blockkey(s.n);
      if (key.prefix == s.prefix && !s.haveprefix) {
        // Most likely the word itself: fetch the record's word and counts for the next round.
        prefetchline(&blocknode(s.n).word);
        prefetchcount(s.n, slot);
        s.haveprefix = true;
        return true;
      }
      s.haveprefix = false;
      order = compareblock(s.n, key, s.prefix, word);
      left = key.left;
      right = key.right;
      ++s.path.memory;
    } else if (infile(s.n)) {
      if (!s.havekey) {
        filekey(s.n, s.key);
        prefetchline(s.key.word.data());
        s.havekey = true;
        return true;
      }
      s.havekey = false;
      order = compareword(s.key.word, word.view());
      left = s.key.left;
      right = s.key.right;
      ++s.path.disk;
    } else {
      return false;
    }
    if (order == 0) {
      s.found = true;
      return false;
    }
    s.n = order > 0 ? left : right;
    if (s.n == -1) return false;
    prefetchkey(s.n);
    return true;
  }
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
  // Asks the processor to fetch what children(n) looks at.
  void prefetchchildren(std::int32_t n) const { prefetchkey(n); }
  // Asks for what peekkey(n) looks at, for a walk that gets to node n some steps later. A
  // node's record in a memory block mostly spans two cache lines; the next record's word lies
  // in the second.
  void prefetchrow(std::int32_t n) const {
    if (inblock(n)) {
      prefetchline(&blocknode(n).word);
      if (inblock(n + 1)) prefetchline(&blocknode(n + 1).word);
    } else {
      prefetchkey(n);
    }
  }
  // The second half of prefetchrow for a node in the overflow file: its word, once its index
  // entry is at hand.
  void prefetchrowword(std::int32_t n) {
    if (!infile(n)) return;
    TNodeKey key;
    filekey(n, key);
    if (!key.word.empty()) prefetchline(key.word.data());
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
  // Nodes 1 to memlimit live in memory, the ones beyond in the overflow file.
  std::int32_t memlimit() const { return memlimit_; }
  // Sets memlimit now and at every reset; lowered only by tests, to put the overflow file to
  // work on small texts.
  void setmemlimit(std::int32_t n) { memlimit_ = memlimitsetting_ = n; }
  // The highest memory block allocated.
  int highblock() const { return highblock_; }
  // What every slot of block 0 holds before it is written, and the spare node of the sort.
  const TWordNode& blanknode() const { return blanknode_; }

 private:
  // The sort moves records in runs and counts the moves of their stand-ins (sorting.cpp).
  friend class TSortMoves;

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
  // Node n lives in a memory block, where its key and word can be looked at in place.
  bool inblock(std::int32_t n) const {
    return n > 0 && n <= memlimit_ && n / kBlockNodes <= highblock_ &&
           blocks_[static_cast<std::size_t>(n / kBlockNodes)].nodes;
  }
  // For n in a memory block: its search key.
  const TBlockKey& blockkey(std::int32_t n) const {
    return blocks_[static_cast<std::size_t>(n / kBlockNodes)].keys[n % kBlockNodes];
  }
  // The word order of node n's word against word, whose prefix is given, for n in a memory
  // block: the block key decides unless the prefixes are equal.
  int compareblock(std::int32_t n, const TBlockKey& key, std::uint64_t prefix,
                   const TShortText& word) const {
    if (key.prefix != prefix) return key.prefix > prefix ? 1 : -1;
    return compareword(blocknode(n).word.view(), word.view());
  }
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
  // One logical read or write of node n, counted where it lives.
  void countread(std::int32_t n) { ++(n > memlimit_ ? counts_.diskreads : counts_.cachereads); }
  void countwrite(std::int32_t n) { ++(n > memlimit_ ? counts_.diskwrites : counts_.cachewrites); }
  // Drops the overflow file's search index, for when records are about to move between numbers.
  void dropindex();
  // Nodes first to first + count - 1 into nodes, and back with each nodenum set, uncounted; a
  // run of the overflow file goes in one piece.
  void fetchrun(std::int32_t first, std::int32_t count, TWordNode* nodes, const char* whereami,
                int depth);
  void placerun(std::int32_t first, std::int32_t count, TWordNode* nodes);
  // The folder of the overflow file, with its final slash, where the sort puts its scratch file.
  std::string scratchfolder() const;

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
