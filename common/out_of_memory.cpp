// The message and the terminate handler of a program out of memory.
#include "common/out_of_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace common {

namespace {

char message[128] = "out of memory\n";
std::size_t messagesize = sizeof "out of memory\n" - 1;
std::terminate_handler previous = nullptr;

// Memory held back from the start and given back when an allocation fails, so that the
// std::bad_alloc can be allocated and the program can unwind (and give up its staging files)
// even when the C++ runtime found no room for its own reserve of exceptions at start-up.
constexpr std::size_t kReserve = 64 * 1024;
void* reserve = nullptr;

void onnewfailure() {
  std::free(reserve);
  reserve = nullptr;
  throw std::bad_alloc();
}

// Whether the memory is spent: a throw whose exception could not be allocated asked for about
// this much.
bool memoryspent() noexcept {
  void* probe = std::malloc(256);
  std::free(probe);
  return probe == nullptr;
}

[[noreturn]] void onterminate() {
  bool memory = false;
  if (std::current_exception()) {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      memory = true;
    } catch (...) {
    }
  } else {
    memory = memoryspent();
  }
  if (memory) {
    outofmemory();
    std::_Exit(1);
  }
  if (previous) previous();
  std::abort();
}

}  // namespace

void outofmemoryexit(const char* program) noexcept {
  const std::size_t name = std::min(std::strlen(program), sizeof message - 32);
  std::memcpy(message, program, name);
  std::memcpy(message + name, ": out of memory\n", 17);
  messagesize = name + 16;
  previous = std::set_terminate(onterminate);
  // A program that has not even this much will not get far; nothing is done yet that an exit
  // could leave half done.
  reserve = std::malloc(kReserve);
  if (reserve == nullptr) std::_Exit(outofmemory());
  std::set_new_handler(onnewfailure);
}

int outofmemory() noexcept {
  for (std::size_t done = 0; done < messagesize;) {
    const ssize_t n = ::write(STDERR_FILENO, message + done, messagesize - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return 1;
}

bool addressroom(std::size_t bytes) noexcept {
  void* room =
      ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  ::munmap(room, bytes);
  return true;
}

}  // namespace common
