// The version kestrom reports.
#pragma once

namespace kestrom {

inline constexpr const char* kVersion = "1.29";

}  // namespace kestrom
