// The version words reports.
#pragma once

namespace words {

inline constexpr const char* kVersion = "1.34";

}  // namespace words
