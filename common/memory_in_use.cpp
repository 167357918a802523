// Memory in use, read from the allocator.
#include "common/memory_in_use.h"

#include <malloc.h>

namespace common {

std::size_t memoryinuse() {
#if defined(__EMSCRIPTEN__)
  // The browser build's allocator has only the older call, whose int fields hold the most a
  // 32-bit WebAssembly memory can have.
  const struct mallinfo heap = mallinfo();
  return static_cast<std::size_t>(heap.uordblks) + static_cast<std::size_t>(heap.hblkhd);
#else
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
#endif
}

}  // namespace common
