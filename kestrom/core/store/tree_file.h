// The overflow file "tree.dvp": the records of the nodes beyond the memory blocks, through a
// bounded page cache and an index in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kestrom/core/store/word_node.h"

namespace kestrom {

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
  // Replaces the record, and children and balances waiting for it. Tokens counted on it must
  // have been read since: a record is written only as a changed copy of what was read.
  void write(std::int64_t record, const TWordNode& node);
  // The word, children and list number of a record written before.
  void key(std::int64_t record, TNodeKey& key) {
    if (!indexed_) {
      recordkey(record, key);
      return;
    }
    const TIndexEntry& entry = index_[static_cast<std::size_t>(record)];
    key = TNodeKey{std::string_view(&words_[entry.wordat], entry.wordlen), entry.left, entry.right,
                   entry.listnum, entry.typefreq};
  }
  // Adds one token of file slot to the record's counts; false, with nothing changed, when its
  // count is kMaxNodeCount already.
  bool count(std::int64_t record, int slot);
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
  // Records r to r + count - 1 read or written in one piece, past the page cache, which they
  // leave empty; while the index is kept, writing goes record by record through it. Records
  // beyond the file's end read as zeros.
  void readrecords(std::int64_t r, std::size_t count, TWordNode* nodes);
  void writerecords(std::int64_t r, std::size_t count, const TWordNode* nodes);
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
  // Writes the changed pages and empties the page cache, for reads and writes past it.
  void emptycache();
  // key, from the record itself.
  void recordkey(std::int64_t r, TNodeKey& key);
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

// A file without a name in a folder, for records on their way between two places (the sort
// moves the overflow file's records through one); it is gone once closed, also after a crash.
class TScratchFile {
 public:
  // folder ends in a slash.
  explicit TScratchFile(const std::string& folder);
  ~TScratchFile();
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;

  void write(std::int64_t offset, const char* data, std::size_t bytes);
  // Fails unless all the bytes asked for were written before.
  void read(std::int64_t offset, char* data, std::size_t bytes);

 private:
  std::string folder_;
  std::string name_;  // as errors name it: the file has no name of its own
  int fd_ = -1;
};

}  // namespace kestrom
