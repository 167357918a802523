// Memory in use, read from glibc's allocator.
#include "common/memory_in_use.h"

#include <malloc.h>

namespace common {

std::size_t memoryinuse() {
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

}  // namespace common
