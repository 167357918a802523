// Node store: memory blocks for the first 179999 nodes, the cached overflow file beyond.
#include "kestrom/core/node_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "kestrom/core/progress.h"
#include "kestrom/core/run_context.h"

namespace kestrom {

TreeFile::TreeFile(const std::string& path)
    : path_(path),
      pages_(kFrames),
      framepage_(kFrames, -1),
      dirty_(kFrames, false),
      referenced_(kFrames, false) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) throw common::IoError(path, errno);
}

TreeFile::~TreeFile() {
  if (fd_ >= 0) ::close(fd_);
}

void TreeFile::writeback(int f) {
  const char* data = reinterpret_cast<const char*>(pages_[f].get());
  off_t offset = static_cast<off_t>(framepage_[f]) * static_cast<off_t>(kPageBytes);
  std::size_t done = 0;
  while (done < kPageBytes) {
    ssize_t put = ::pwrite(fd_, data + done, kPageBytes - done, offset + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      throw common::IoError(path_, errno);
    }
    done += static_cast<std::size_t>(put);
  }
  dirty_[f] = false;
}

TWordNode* TreeFile::frame(std::int64_t page, bool will_write) {
  if (page >= static_cast<std::int64_t>(pageframe_.size())) pageframe_.resize(page + 1024, -1);
  int f = pageframe_[page];
  if (f < 0) {
    // Clock eviction: pass over recently used frames once.
    for (;;) {
      int candidate = hand_;
      hand_ = (hand_ + 1) % kFrames;
      if (framepage_[candidate] >= 0 && referenced_[candidate]) {
        referenced_[candidate] = false;
        continue;
      }
      f = candidate;
      break;
    }
    if (framepage_[f] >= 0) {
      if (dirty_[f]) writeback(f);
      pageframe_[framepage_[f]] = -1;
    }
    if (!pages_[f]) pages_[f].reset(new TWordNode[kPageRecords]);
    char* data = reinterpret_cast<char*>(pages_[f].get());
    off_t offset = static_cast<off_t>(page) * static_cast<off_t>(kPageBytes);
    std::size_t done = 0;
    while (done < kPageBytes) {
      ssize_t got = ::pread(fd_, data + done, kPageBytes - done, offset + static_cast<off_t>(done));
      if (got < 0) {
        if (errno == EINTR) continue;
        throw common::IoError(path_, errno);
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    std::memset(data + done, 0, kPageBytes - done);
    framepage_[f] = page;
    pageframe_[page] = f;
  }
  referenced_[f] = true;
  if (will_write) dirty_[f] = true;
  return pages_[f].get();
}

void TreeFile::read(std::int64_t record, TWordNode& node) {
  node = frame(record / kPageRecords, false)[record % kPageRecords];
}

void TreeFile::write(std::int64_t record, const TWordNode& node) {
  frame(record / kPageRecords, true)[record % kPageRecords] = node;
}

void TreeFile::flush() {
  for (int f = 0; f < kFrames; ++f)
    if (framepage_[f] >= 0 && dirty_[f]) writeback(f);
}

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
    rc.highblock = b;
  }
  TWordNode& slot = rc.nodeblocks[b][n % kBlockNodes];
  slot = node;
  slot.nodenum = n;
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

const TWordNode* peeknode(TRunContext& rc, std::int32_t n) {
  if (!stored(rc, n)) return nullptr;
  if (n > rc.memlimit) return rc.treefile->peek(static_cast<std::int64_t>(n) - rc.memlimit);
  return &rc.nodeblocks[n / kBlockNodes][n % kBlockNodes];
}

TWordNode* pokenode(TRunContext& rc, std::int32_t n) {
  if (!stored(rc, n)) return nullptr;
  if (n > rc.memlimit) return rc.treefile->modify(static_cast<std::int64_t>(n) - rc.memlimit);
  return &rc.nodeblocks[n / kBlockNodes][n % kBlockNodes];
}

void allocatefirstblock(TRunContext& rc) {
  releaseblocks(rc);
  rc.nodeblocks[0].reset(new TWordNode[kBlockSlots]);
  for (int s = 0; s < kBlockSlots; ++s) rc.nodeblocks[0][s] = rc.blanknode;
  rc.highblock = 0;
  rc.memlimit = kMemLimit;
}

void releaseblocks(TRunContext& rc) {
  for (auto& block : rc.nodeblocks) block.reset();
  rc.highblock = 0;
}

}  // namespace kestrom
