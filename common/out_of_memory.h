// Running out of memory ends either program the same way wherever it happens: "NAME: out of
// memory" on stderr and exit status 1, never an abort. The message is made before it is needed,
// since there may be no memory to make it in when it is.
#pragma once

#include <cstddef>

namespace common {

// Names the program in the message, holds back a little memory that a failed allocation gives
// back so that its std::bad_alloc can be thrown and unwind, and puts in place a terminate handler
// that ends a program out of memory with the message: a std::bad_alloc that reaches it (from a
// static object's construction, say, before main can catch anything), or no exception at all,
// which is how a throw ends when its exception cannot be allocated. Anything else ends as before
// (the message of what was thrown, and an abort). Without the memory to hold back, the program
// ends at once with the message. Called before any static object of the program or its
// libraries is made (see KESTROM_OUT_OF_MEMORY_EXIT), so that it serves their construction too.
void outofmemoryexit(const char* program) noexcept;

// Writes "NAME: out of memory" and a line end to stderr, allocating nothing; returns 1, the exit
// status it calls for.
int outofmemory() noexcept;

// Whether bytes more of address space can be had at the moment: for a start that cannot end
// cleanly once it has begun (the window's, whose libraries abort or crash without memory).
bool addressroom(std::size_t bytes) noexcept;

}  // namespace common

// Calls outofmemoryexit(program) first thing as the program starts: from the executable's
// pre-initialisation functions, which run before the constructors of its libraries and its own.
#define KESTROM_OUT_OF_MEMORY_EXIT(program)                                     \
  [[gnu::used, gnu::section(".preinit_array")]] void (*const kOutOfMemoryExit)( \
      int, char**, char**) = [](int, char**, char**) { common::outofmemoryexit(program); }
