// Reading ahead on a second thread: a producer fills chunks of work in order while the caller
// takes them, a few chunks at most in flight.
#pragma once

#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace common {

// Chunk must have `bool last` (nothing follows it) and `std::exception_ptr error` (filling it
// failed after what it holds), both set by the fill function, which takes a chunk to refill.
// With a second processor the fill function runs ahead on a thread of its own; with one, or
// when no thread can be had, each chunk is filled when it is taken. Either way the caller sees
// the same chunks in the same order.
template <class Chunk, std::size_t kChunks = 4>
class TChunkQueue {
 public:
  explicit TChunkQueue(std::function<void(Chunk&)> fill) : fill_(std::move(fill)) {
    if (std::thread::hardware_concurrency() < 2) return;
    for (Chunk& chunk : pool_) free_.push_back(&chunk);
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      // No thread to be had (a limit on processes or memory): the chunks are filled when taken.
      free_.clear();
    }
  }
  ~TChunkQueue() { finish(); }
  TChunkQueue(const TChunkQueue&) = delete;
  TChunkQueue& operator=(const TChunkQueue&) = delete;

  // The next chunk, to be given back once it has been used; the one after a last chunk must
  // not be asked for.
  Chunk& take() {
    if (!thread_.joinable()) {
      fill_(pool_[0]);
      return pool_[0];
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty(); });
    Chunk* chunk = ready_.front();
    ready_.pop_front();
    return *chunk;
  }
  void give(Chunk& chunk) {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      free_.push_back(&chunk);
    }
    changed_.notify_all();
  }
  // Stops the filling, when it has not ended by itself, and waits for it.
  void finish() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

 private:
  void run() {
    for (;;) {
      Chunk* chunk;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return stop_ || !free_.empty(); });
        if (stop_) return;
        chunk = free_.front();
        free_.pop_front();
      }
      fill_(*chunk);
      const bool last = chunk->last;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ready_.push_back(chunk);
      }
      changed_.notify_all();
      if (last) return;
    }
  }

  std::function<void(Chunk&)> fill_;
  std::array<Chunk, kChunks> pool_;
  std::deque<Chunk*> free_;
  std::deque<Chunk*> ready_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace common
