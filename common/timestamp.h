// The time stamp the reports of both programs carry.
#pragma once

#include <chrono>
#include <string>

namespace common {

// The ISO 8601 local time of when, to the second, with its offset from UTC:
// "2024-05-01T14:03:09+02:00".
std::string isolocaltime(std::chrono::system_clock::time_point when);

}  // namespace common
