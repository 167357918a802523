// Running out of memory ends either program the same way wherever it happens: "NAME: out of
// memory" on stderr and exit status 1, never an abort. The message is made before it is needed,
// since there may be no memory to make it in when it is.
#pragma once

namespace common {

// Names the program in the message, holds back a little memory that a failed allocation gives
// back so that its std::bad_alloc can be thrown and unwind, and puts in place a terminate handler
// that ends a program out of memory with the message: a std::bad_alloc that reaches it (from a
// static object's construction, say, before main can catch anything), or no exception at all,
// which is how a throw ends when its exception cannot be allocated. Anything else ends as before
// (the message of what was thrown, and an abort). Without the memory to hold back, the program
// ends at once with the message. Made as the program's first static object (see
// KESTROM_OUT_OF_MEMORY_EXIT), so that it also serves the construction of the others.
class TOutOfMemoryExit {
 public:
  explicit TOutOfMemoryExit(const char* program) noexcept;
};

// Writes "NAME: out of memory" and a line end to stderr, allocating nothing; returns 1, the exit
// status it calls for.
int outofmemory() noexcept;

}  // namespace common

// The program's TOutOfMemoryExit, made before its other static objects.
#define KESTROM_OUT_OF_MEMORY_EXIT(program) \
  __attribute__((init_priority(101))) const common::TOutOfMemoryExit kOutOfMemoryExit { program }
