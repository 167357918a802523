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

constexpr std::int32_t kMemLimit = 179999;
constexpr int kBlockNodes = 3000;  // node numbers per block
constexpr int kBlockSlots = 3001;  // slots allocated per block
constexpr int kMaxBlocks = 60;

// The overflow file "tree.dvp": record r holds node memlimit + r at byte offset r * 188.
// Records pass through a bounded cache of file pages, so a hot record costs no system call; the
// run's access counters count logical reads and writes whatever this cache does.
class TreeFile {
 public:
  explicit TreeFile(const std::string& path);  // creates the file empty
  ~TreeFile();
  TreeFile(const TreeFile&) = delete;
  TreeFile& operator=(const TreeFile&) = delete;

  void read(std::int64_t record, TWordNode& node);
  void write(std::int64_t record, const TWordNode& node);
  // The record in place, valid until the next call on this file; modify() marks it changed.
  const TWordNode* peek(std::int64_t record) {
    return &frame(record / kPageRecords, false)[record % kPageRecords];
  }
  TWordNode* modify(std::int64_t record) {
    return &frame(record / kPageRecords, true)[record % kPageRecords];
  }
  // Writes every changed page to the file.
  void flush();
  const std::string& path() const { return path_; }

  static constexpr int kPageRecords = 256;
  static constexpr std::size_t kPageBytes = kPageRecords * sizeof(TWordNode);
  static constexpr int kFrames = 256;  // 12 MB of cached pages

 private:
  TWordNode* frame(std::int64_t page, bool will_write);
  void writeback(int f);

  std::string path_;
  int fd_ = -1;
  std::vector<std::unique_ptr<TWordNode[]>> pages_;  // one page per frame, made on first use
  std::vector<std::int64_t> framepage_;              // page held by each frame, -1 for none
  std::vector<bool> dirty_;
  std::vector<bool> referenced_;
  std::vector<std::int32_t> pageframe_;  // frame holding each page, -1 for none
  int hand_ = 0;                         // clock hand for eviction
};

// Stores a copy of node as node n (n >= 1), with nodenum set to n in the stored copy.
void writenode(TRunContext& rc, std::int32_t n, const TWordNode& node);
// Copies node n into node. A number that names no stored node logs the "whereami: " line,
// closes the results file and throws TFatalStoreError.
void readnode(TRunContext& rc, std::int32_t n, TWordNode& node, const char* whereami);

// Node n where it is stored, for walks that look at fields in place: nullptr where readnode
// would stop with its fatal error. Counts no access; valid until the next store access.
// Callers account for the logical reads and writes they stand for.
const TWordNode* peeknode(TRunContext& rc, std::int32_t n);
// The same for a change in place (the overflow file's page is marked changed).
TWordNode* pokenode(TRunContext& rc, std::int32_t n);

// Allocates block 0 filled with copies of blanknode; highblock 0.
void allocatefirstblock(TRunContext& rc);
// Releases every node block; highblock 0.
void releaseblocks(TRunContext& rc);

// The store found an inconsistency in its trees; the program must end.
struct TFatalStoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace kestrom
