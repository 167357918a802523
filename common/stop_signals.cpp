// The files removed on a stop signal, in a table the handler can read without taking a lock or
// allocating: each slot holds one path and a state that says whether it is in use. The table is
// mapped when the first file is added, so that a program that never stages pays nothing for it
// at its start.
#include "common/stop_signals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "common/filenames.h"

namespace common {

namespace {

constexpr int kSlots = 512;
constexpr std::size_t kPathRoom = 4096;
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

enum : int { kFree = 0, kTaken = 1, kLive = 2 };

struct TSlot {
  std::atomic<int> state{kFree};
  // Counts the times the slot was taken, so that the handler can tell a path it copied from one
  // rewritten under it.
  std::atomic<unsigned> generation{0};
  char path[kPathRoom];
};

// Zero-filled pages: every slot starts free. Never unmapped.
std::atomic<TSlot*> table{nullptr};

TSlot* slots() {
  TSlot* mapped = table.load(std::memory_order_acquire);
  if (mapped != nullptr) return mapped;
  void* room = ::mmap(nullptr, sizeof(TSlot) * kSlots, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) return nullptr;
  TSlot* fresh = static_cast<TSlot*>(room);
  if (table.compare_exchange_strong(mapped, fresh, std::memory_order_acq_rel)) return fresh;
  ::munmap(room, sizeof(TSlot) * kSlots);
  return mapped;
}

sigset_t stopset() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kStopSignals) sigaddset(&set, sig);
  return set;
}

// While a thread puts several files in place, a stop signal that comes (to any thread) waits
// for it: the files would otherwise be removed half way through the change.
std::atomic<int> holders{0};
std::atomic<int> waiting{0};

void onstop(int sig) {
  if (holders.load(std::memory_order_acquire) > 0) {
    waiting.store(sig, std::memory_order_release);
    return;
  }
  const int saved = errno;
  char copy[kPathRoom];
  bool folders = false;
  TSlot* const all = table.load(std::memory_order_acquire);
  for (int i = 0; all != nullptr && i < kSlots; ++i) {
    TSlot& slot = all[i];
    if (slot.state.load(std::memory_order_acquire) != kLive) continue;
    const unsigned generation = slot.generation.load(std::memory_order_acquire);
    std::memcpy(copy, slot.path, kPathRoom);
    copy[kPathRoom - 1] = '\0';
    if (slot.state.load(std::memory_order_acquire) != kLive ||
        slot.generation.load(std::memory_order_acquire) != generation)
      continue;
    // A folder (the work folder of a run) goes once the files in it have gone.
    if (::unlink(copy) != 0 && errno == EISDIR) folders = true;
  }
  for (int i = 0; folders && i < kSlots; ++i)
    if (all[i].state.load(std::memory_order_acquire) == kLive) {
      std::memcpy(copy, all[i].path, kPathRoom);
      copy[kPathRoom - 1] = '\0';
      ::rmdir(copy);
    }
  errno = saved;
  // Ends the process as the signal itself would have.
  ::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
}

}  // namespace

void removeonstop(const std::string& path) {
  const std::string full = absolutepath(path);
  if (full.size() >= kPathRoom) return;
  TSlot* const all = slots();
  if (all == nullptr) return;
  const sigset_t set = stopset();
  sigset_t old;
  ::pthread_sigmask(SIG_BLOCK, &set, &old);
  TSlot* free = nullptr;
  bool there = false;
  for (int i = 0; i < kSlots; ++i) {
    TSlot& slot = all[i];
    const int state = slot.state.load(std::memory_order_acquire);
    if (state == kLive && full == slot.path) {
      there = true;
      break;
    }
    if (state == kFree && free == nullptr) {
      int expected = kFree;
      if (slot.state.compare_exchange_strong(expected, kTaken, std::memory_order_acq_rel))
        free = &slot;
    }
  }
  if (free != nullptr) {
    if (there) {
      free->state.store(kFree, std::memory_order_release);
    } else {
      free->generation.fetch_add(1, std::memory_order_acq_rel);
      std::memcpy(free->path, full.c_str(), full.size() + 1);
      free->state.store(kLive, std::memory_order_release);
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void keeponstop(const std::string& path) {
  TSlot* const all = table.load(std::memory_order_acquire);
  if (all == nullptr) return;
  const std::string full = absolutepath(path);
  if (full.size() >= kPathRoom) return;
  for (int i = 0; i < kSlots; ++i) {
    TSlot& slot = all[i];
    if (slot.state.load(std::memory_order_acquire) != kLive || full != slot.path) continue;
    int expected = kLive;
    if (slot.state.compare_exchange_strong(expected, kTaken, std::memory_order_acq_rel)) {
      slot.generation.fetch_add(1, std::memory_order_acq_rel);
      slot.state.store(kFree, std::memory_order_release);
    }
  }
}

void installstophandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onstop;
  action.sa_mask = stopset();
  for (int sig : kStopSignals) {
    struct sigaction old;
    // A signal the shell set to be ignored (a command started with nohup, or in the background
    // of a shell without job control) stays ignored.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
}

TStopSignalsHeld::TStopSignalsHeld() {
  const sigset_t set = stopset();
  ::pthread_sigmask(SIG_BLOCK, &set, &old_);
  holders.fetch_add(1, std::memory_order_acq_rel);
}

TStopSignalsHeld::~TStopSignalsHeld() {
  // A signal that waited is acted on now, as it would have been when it came.
  if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
    if (const int sig = waiting.exchange(0, std::memory_order_acq_rel)) ::raise(sig);
  ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace common
