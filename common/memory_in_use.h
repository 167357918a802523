// How much memory the program holds, for the statistics both programs print.
#pragma once

#include <cstddef>

namespace common {

// Bytes the program holds on its heap, blocks that malloc maps outside the arena (as large as a
// node block, say) included.
std::size_t memoryinuse();

}  // namespace common
