// The node store: fixed 188-byte word nodes addressed by number, in memory blocks up to node
// 179999 and in the overflow file "tree.dvp" beyond.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestrom {

struct TRunContext;

// A word of at most 30 characters: a length byte and 30 character bytes. Bytes past the length
// are not significant.
struct TShortText {
  static constexpr int kMax = 30;
  std::uint8_t len = 0;
  char chars[kMax] = {};

  std::string_view view() const { return std::string_view(chars, len); }
  std::string str() const { return std::string(view()); }
  bool empty() const { return len == 0; }
  void clear() { len = 0; }
  // Keeps at most the first 30 characters of text.
  void assign(std::string_view text) {
    len = static_cast<std::uint8_t>(text.size() < kMax ? text.size() : kMax);
    std::memcpy(chars, text.data(), len);
  }
  static TShortText of(std::string_view text) {
    TShortText t;
    t.assign(text);
    return t;
  }
};

// Word order: bytes compared as unsigned values, the shorter word first when one is a prefix of
// the other. Negative, zero or positive like memcmp.
inline int compareword(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
inline int compareword(const TShortText& a, const TShortText& b) {
  return compareword(a.view(), b.view());
}

// Per input file token counts, slots 1 to 32.
struct TFileFreqs {
  static constexpr int kSlots = 32;
  std::int32_t slot[kSlots];
  std::int32_t& operator[](int k) { return slot[k - 1]; }
  std::int32_t operator[](int k) const { return slot[k - 1]; }
};

// One node of the type tree or the family tree; also the record of "tree.dvp".
struct TWordNode {
  std::int32_t nodenum;
  std::int8_t balance;
  TShortText word;
  std::int32_t famrange;
  std::int32_t typefreq;
  std::int32_t famfreq;
  std::int32_t listnum;
  TFileFreqs filefreq;
  std::int32_t left;
  std::int32_t right;
};

static_assert(std::endian::native == std::endian::little, "node records are little-endian");
static_assert(sizeof(TWordNode) == 188);
static_assert(offsetof(TWordNode, nodenum) == 0);
static_assert(offsetof(TWordNode, balance) == 4);
static_assert(offsetof(TWordNode, word) == 5);
static_assert(offsetof(TWordNode, famrange) == 36);
static_assert(offsetof(TWordNode, typefreq) == 40);
static_assert(offsetof(TWordNode, famfreq) == 44);
static_assert(offsetof(TWordNode, listnum) == 48);
static_assert(offsetof(TWordNode, filefreq) == 52);
static_assert(offsetof(TWordNode, left) == 180);
static_assert(offsetof(TWordNode, right) == 184);

// Asks the processor to start loading the cache line at p. Unlike __builtin_prefetch, which the
// compiler drops from a function it deems free of side effects, this survives inlining.
inline void prefetchline(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

// What a search step needs of a node in a memory block, kept apart from its 188-byte record so
// that a step reads one cache line of a small array instead of two of the records.
struct TBlockKey {
  std::uint64_t prefix;  // characters 2 to 9 of the word, see wordprefix
  std::int32_t left;
  std::int32_t right;
};

// Characters 2 to 9 of word as a big-endian number, zero-padded. Of two words with the same first
// character, the one with the smaller prefix sorts first when the prefixes differ; when they are
// equal the whole words decide.
inline std::uint64_t wordprefix(std::string_view word) {
  unsigned char bytes[8] = {};
  const std::size_t n = word.size() > 9 ? 8 : (word.size() > 1 ? word.size() - 1 : 0);
  if (n > 0) std::memcpy(bytes, word.data() + 1, n);
  std::uint64_t prefix;
  std::memcpy(&prefix, bytes, 8);
  return __builtin_bswap64(prefix);
}

constexpr std::int32_t kMemLimit = 179999;
constexpr int kBlockNodes = 3000;  // node numbers per block
constexpr int kBlockSlots = 3001;  // slots allocated per block
constexpr int kMaxBlocks = 60;

// An array that grows in fixed chunks, so growing never copies it or holds two copies at once.
template <class T>
class TChunkedArray {
 public:
  static constexpr std::size_t kChunk = 1 << 16;
  T& operator[](std::size_t i) { return chunks_[i / kChunk][i % kChunk]; }
  const T& operator[](std::size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
  std::size_t size() const { return size_; }
  // Makes index i valid; new elements are value-initialized.
  void cover(std::size_t i) {
    while (chunks_.size() * kChunk <= i) chunks_.emplace_back(new T[kChunk]());
    if (i >= size_) size_ = i + 1;
  }
  void clear() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    size_ = 0;
  }

 private:
  std::vector<std::unique_ptr<T[]>> chunks_;
  std::size_t size_ = 0;
};

// What a walk through a tree needs of a node: its word, its children, its list number and its
// token count.
struct TNodeKey {
  std::string_view word;
  std::int32_t left;
  std::int32_t right;
  std::int32_t listnum;
  std::int32_t typefreq;
};

// What a height-balanced insertion changes in a node besides its counts.
struct TNodeLinks {
  std::int32_t left;
  std::int32_t right;
  std::int8_t balance;
};

// The overflow file "tree.dvp": record r holds node memlimit + r at byte offset r * 188.
// Records pass through a bounded cache of file pages. While the trees are being built and
// searched, an index in memory holds each record's word, children, balance, list number and token
// count, so a search never touches the file; tokens counted on a record and changed children and
// balances wait in the index until the record is read. The run's access counters count logical
// reads and writes, whatever this file does.
class TreeFile {
 public:
  explicit TreeFile(const std::string& path);  // creates the file empty
  ~TreeFile();
  TreeFile(const TreeFile&) = delete;
  TreeFile& operator=(const TreeFile&) = delete;

  void read(std::int64_t record, TWordNode& node);
  void write(std::int64_t record, const TWordNode& node);
  // The word, children and list number of a record written before.
  void key(std::int64_t record, TNodeKey& key);
  // Adds one token of file slot to the record's counts.
  void count(std::int64_t record, int slot);
  // Asks the processor to fetch what key(record) will look at.
  void prefetchkey(std::int64_t record) const {
    if (indexed_ && static_cast<std::size_t>(record) < index_.size())
      prefetchline(&index_[static_cast<std::size_t>(record)]);
  }
  // The children and balance of a record written before, and a change of them.
  TNodeLinks links(std::int64_t record);
  void setlinks(std::int64_t record, const TNodeLinks& links);
  // Drops the index, for when records are about to move between numbers (the sort).
  void dropindex();
  // Writes every change to the file.
  void flush();
  const std::string& path() const { return path_; }

  static constexpr int kPageRecords = 64;
  static constexpr std::size_t kPageBytes = kPageRecords * sizeof(TWordNode);
  static constexpr int kFrames = 256;  // 3 MB of cached pages
  // While the index serves the searches, records are mostly appended: a few frames do.
  static constexpr int kIndexedFrames = 16;

 private:
  TWordNode* frame(std::int64_t page, bool will_write);
  TWordNode& record(std::int64_t r, bool will_write) {
    return frame(r / kPageRecords, will_write)[r % kPageRecords];
  }
  void writeback(int f);
  void settle(std::int64_t r);
  void settleall();

  std::string path_;
  int fd_ = -1;
  std::vector<std::unique_ptr<TWordNode[]>> pages_;  // one page per frame, made on first use
  std::vector<std::int64_t> framepage_;              // page held by each frame, -1 for none
  std::vector<bool> dirty_;
  std::vector<bool> referenced_;
  std::vector<std::int32_t> pageframe_;  // frame holding each page, -1 for none
  int hand_ = 0;                         // clock hand for eviction
  int frames_ = kIndexedFrames;          // frames in use

  // What a search or an insertion needs of a record, kept together so a step costs one cache
  // miss. Counts and links changed here reach the record when it is read or flushed.
  struct TIndexEntry {
    std::int32_t left, right;
    std::uint32_t wordat;   // offset of the word in words_
    std::int32_t typefreq;  // the record's token count, with the tokens waiting
    std::int16_t listnum;   // at most 3400
    std::uint8_t wordlen : 5;
    std::uint8_t counted : 1;       // tokens waiting
    std::uint8_t linkschanged : 1;  // left, right and balance not yet in the record
    std::int8_t balance;
  };
  bool indexed_ = true;
  TChunkedArray<TIndexEntry> index_;
  TChunkedArray<char> words_;
  std::size_t wordsused_ = 0;
  std::int64_t waitingrecords_ = 0;  // records with counts or links waiting
  int countslot_ = 1;
};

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
