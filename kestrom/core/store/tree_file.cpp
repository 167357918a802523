// The overflow file: a clock-evicted page cache over pread/pwrite and the search index.
#include "kestrom/core/store/tree_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/textfile.h"

namespace kestrom {

namespace {

// Reads up to bytes at offset; returns how many there were before the file's end.
std::size_t readat(int fd, char* data, std::size_t bytes, off_t offset, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes) {
    // A signal or a short read only restarts the loop at offset + done, so a result below bytes
    // always means the file ended there.
    ssize_t got = ::pread(fd, data + done, bytes - done, offset + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw common::IoError(path, errno);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// Continues after short writes and signals, so returning means all the bytes were accepted; any
// other error throws with path named.
void writeat(int fd, const char* data, std::size_t bytes, off_t offset, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes) {
    ssize_t put = ::pwrite(fd, data + done, bytes - done, offset + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      throw common::IoError(path, errno);
    }
    done += static_cast<std::size_t>(put);
  }
}

// The product is taken in off_t, not int: record 192, the first of page 3, lies at 192 * 188 =
// 36096.
off_t recordoffset(std::int64_t r) {
  return static_cast<off_t>(r) * static_cast<off_t>(sizeof(TWordNode));
}

}  // namespace

// The vectors have room for all kFrames frames, but eviction turns only through the first frames_
// of them, 16 until dropindex.
TreeFile::TreeFile(const std::string& path)
    : path_(path),
      pages_(kFrames),
      framepage_(kFrames, -1),
      dirty_(kFrames, false),
      referenced_(kFrames, false) {
  fd_ = common::openworkfile(path);
}

// Closes without writing, so changes still in the cache or the index reach the file only if flush
// ran before.
TreeFile::~TreeFile() {
  if (fd_ >= 0) ::close(fd_);
}

void TreeFile::writeback(int f) {
  writeat(fd_, reinterpret_cast<const char*>(pages_[f].get()), kPageBytes,
          recordoffset(framepage_[f] * kPageRecords), path_);
  dirty_[f] = false;
}

// Returns the cached page, loading it on a miss. The pointer holds only until a later call evicts
// the page, so callers finish with one record before asking for another. will_write must be true
// for any change, or eviction drops it.
TWordNode* TreeFile::frame(std::int64_t page, bool will_write) {
  if (page >= static_cast<std::int64_t>(pageframe_.size())) pageframe_.resize(page + 1024, -1);
  int f = pageframe_[page];
  if (f < 0) {
    // Clock eviction: pass over recently used frames once.
    for (;;) {
      int candidate = hand_;
      hand_ = (hand_ + 1) % frames_;
      // A frame used since the hand last passed loses its mark and is spared once. After one full
      // turn all marks are gone, so the loop ends.
      if (framepage_[candidate] >= 0 && referenced_[candidate]) {
        referenced_[candidate] = false;
        continue;
      }
      f = candidate;
      break;
    }
    if (framepage_[f] >= 0) {
      // The old page has to be written before its frame is read over, since the frame may hold the
      // only copy of its changes.
      if (dirty_[f]) writeback(f);
      pageframe_[framepage_[f]] = -1;
    }
    if (!pages_[f]) pages_[f].reset(new TWordNode[kPageRecords]);
    char* data = reinterpret_cast<char*>(pages_[f].get());
    const std::size_t done =
        readat(fd_, data, kPageBytes, recordoffset(page * kPageRecords), path_);
    // A page past the file's end, or partly past it, is filled with zeros, so new records need no
    // prior extension of the file.
    std::memset(data + done, 0, kPageBytes - done);
    framepage_[f] = page;
    pageframe_[page] = f;
  }
  referenced_[f] = true;
  if (will_write) dirty_[f] = true;
  return pages_[f].get();
}

// Brings the record up to date with its index entry. Call it only for an entry with something
// waiting, as it lowers waitingrecords_ by one whether counts, links or both were waiting.
void TreeFile::settle(std::int64_t r) {
  TIndexEntry& entry = index_[static_cast<std::size_t>(r)];
  TWordNode& node = record(r, true);
  if (entry.counted) {
    // The waiting tokens are the difference of the two counts, so this must precede the assignment
    // below. With 8 in the index and 5 in the record, slot countslot_ gains 3.
    node.filefreq[countslot_] += entry.typefreq - node.typefreq;
    node.typefreq = entry.typefreq;
    entry.counted = 0;
  }
  if (entry.linkschanged) {
    node.left = entry.left;
    node.right = entry.right;
    node.balance = entry.balance;
    entry.linkschanged = 0;
  }
  --waitingrecords_;
}

void TreeFile::settleall() {
  // Stops at the last waiting record instead of scanning the rest of the index.
  for (std::size_t r = 0; waitingrecords_ > 0 && r < index_.size(); ++r)
    if (index_[r].counted || index_[r].linkschanged) settle(static_cast<std::int64_t>(r));
}

void TreeFile::read(std::int64_t r, TWordNode& node) {
  // The whole record is about to be copied, so anything waiting for it must be settled first.
  if (waitingrecords_ > 0 && static_cast<std::size_t>(r) < index_.size()) {
    const TIndexEntry& entry = index_[static_cast<std::size_t>(r)];
    if (entry.counted || entry.linkschanged) settle(r);
  }
  node = record(r, false);
}

void TreeFile::write(std::int64_t r, const TWordNode& node) {
  TWordNode& stored = record(r, true);
  if (!indexed_) {
    stored = node;
    return;
  }
  const auto i = static_cast<std::size_t>(r);
  const bool fresh = i >= index_.size();
  if (fresh) index_.cover(i);
  TIndexEntry& entry = index_[i];
  // Every writer read the record after its last count, and reading settles waiting tokens.
  assert(!entry.counted);
  // Links waiting here are overtaken by those in node; the flag is cleared so that a later settle
  // cannot bring them back.
  if (entry.linkschanged) {
    entry.linkschanged = 0;
    --waitingrecords_;
  }
  stored = node;
  entry.typefreq = node.typefreq;
  entry.left = node.left;
  entry.right = node.right;
  entry.balance = node.balance;
  entry.listnum = static_cast<std::int16_t>(node.listnum);
  if (fresh ||
      compareword(std::string_view(&words_[entry.wordat], entry.wordlen), node.word.view()) != 0) {
    // A word never crosses a chunk of words_, so it can be handed out as one view.
    const std::size_t chunk = TChunkedArray<char>::kChunk;
    // With wordsused_ at 65530, a word of 10 characters would end at 65540, past 65536, so it
    // starts at 65536 and 6 bytes stay unused.
    if (wordsused_ % chunk + node.word.len > chunk) wordsused_ += chunk - wordsused_ % chunk;
    words_.cover(wordsused_ + TShortText::kMax);
    for (int k = 0; k < node.word.len; ++k) words_[wordsused_ + k] = node.word.chars[k];
    entry.wordat = static_cast<std::uint32_t>(wordsused_);
    entry.wordlen = node.word.len;
    wordsused_ += node.word.len;
  }
}

// Serves key once the index is gone. The word is a view into the cached page, valid only until
// that page is evicted or changed.
void TreeFile::recordkey(std::int64_t r, TNodeKey& key) {
  const TWordNode& node = record(r, false);
  key = TNodeKey{node.word.view(), node.left, node.right, node.listnum, node.typefreq};
}

bool TreeFile::count(std::int64_t r, int slot) {
  if (!indexed_) {
    TWordNode& node = record(r, true);
    if (node.typefreq == kMaxNodeCount) return false;
    ++node.typefreq;
    ++node.filefreq[slot];
    return true;
  }
  if (index_[static_cast<std::size_t>(r)].typefreq == kMaxNodeCount) return false;
  // Waiting tokens carry no slot of their own; they all belong to countslot_. They must be settled
  // under the old slot before the new one takes over.
  if (slot != countslot_) {
    settleall();
    countslot_ = slot;
  }
  TIndexEntry& entry = index_[static_cast<std::size_t>(r)];
  // A record is counted as waiting once, however many tokens or link changes gather on it.
  if (!entry.counted && !entry.linkschanged) ++waitingrecords_;
  entry.counted = 1;
  ++entry.typefreq;
  return true;
}

TNodeLinks TreeFile::links(std::int64_t r) {
  if (!indexed_) {
    const TWordNode& node = record(r, false);
    return TNodeLinks{node.left, node.right, node.balance};
  }
  // The index entry is current even while its links wait, so nothing is settled here.
  const TIndexEntry& entry = index_[static_cast<std::size_t>(r)];
  return TNodeLinks{entry.left, entry.right, entry.balance};
}

void TreeFile::setlinks(std::int64_t r, const TNodeLinks& links) {
  if (!indexed_) {
    TWordNode& node = record(r, true);
    node.left = links.left;
    node.right = links.right;
    node.balance = links.balance;
    return;
  }
  TIndexEntry& entry = index_[static_cast<std::size_t>(r)];
  if (!entry.counted && !entry.linkschanged) ++waitingrecords_;
  entry.left = links.left;
  entry.right = links.right;
  entry.balance = links.balance;
  entry.linkschanged = 1;
}

void TreeFile::dropindex() {
  // Must come before the index is cleared, which would lose the waiting counts and links.
  settleall();
  frames_ = kFrames;
  indexed_ = false;
  index_.clear();
  words_.clear();
}

void TreeFile::flush() {
  // Settling first turns waiting changes into dirty pages, which the loop then writes.
  settleall();
  for (int f = 0; f < kFrames; ++f)
    if (framepage_[f] >= 0 && dirty_[f]) writeback(f);
}

void TreeFile::emptycache() {
  flush();
  for (int f = 0; f < kFrames; ++f) {
    if (framepage_[f] < 0) continue;
    pageframe_[framepage_[f]] = -1;
    framepage_[f] = -1;
    referenced_[f] = false;
  }
}

void TreeFile::readrecords(std::int64_t r, std::size_t count, TWordNode* nodes) {
  // Cached changes must be in the file before it is read directly.
  emptycache();
  char* data = reinterpret_cast<char*>(nodes);
  const std::size_t bytes = count * sizeof(TWordNode);
  const std::size_t done = readat(fd_, data, bytes, recordoffset(r), path_);
  std::memset(data + done, 0, bytes - done);
}

void TreeFile::writerecords(std::int64_t r, std::size_t count, const TWordNode* nodes) {
  if (indexed_) {  // the index learns each record
    for (std::size_t k = 0; k < count; ++k) write(r + static_cast<std::int64_t>(k), nodes[k]);
    return;
  }
  // A page left in the cache would hide the new records, and a dirty one could later overwrite
  // them.
  emptycache();
  writeat(fd_, reinterpret_cast<const char*>(nodes), count * sizeof(TWordNode), recordoffset(r),
          path_);
}

TScratchFile::TScratchFile(const std::string& folder)
    : folder_(folder), name_("the sort's scratch file in " + folder) {
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) return;
  // A file system without unnamed files: a named one, its name removed at once.
  std::string name = folder + "kestrom-sort-XXXXXX";
  // mkostemp replaces the X's in name itself, so the unlink below removes the file actually made;
  // the open descriptor keeps its data.
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) throw common::IoError(name, errno);
  ::unlink(name.c_str());
}

TScratchFile::~TScratchFile() {
  if (fd_ >= 0) ::close(fd_);
}

void TScratchFile::write(std::int64_t offset, const char* data, std::size_t bytes) {
  writeat(fd_, data, bytes, static_cast<off_t>(offset), name_);
}

void TScratchFile::read(std::int64_t offset, char* data, std::size_t bytes) {
  // Unlike the overflow file's reads, missing bytes are an error here, not zeros.
  if (readat(fd_, data, bytes, static_cast<off_t>(offset), name_) != bytes)
    throw common::IoError(name_, "it came back short");
}

}  // namespace kestrom
