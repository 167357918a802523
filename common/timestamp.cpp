// ISO 8601 time stamps.
#include "common/timestamp.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace common {

// Formats the local date and time with strftime, then appends the UTC offset by hand, because
// strftime's %z would write it without the colon.
std::string isolocaltime(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  const long offset = local.tm_gmtoff / 60;
  // The sign is printed apart from the hours, or -30 minutes would lose it; -12600 seconds gives
  // -210 minutes, hence "-03:30".
  std::snprintf(text + length, sizeof text - length, "%c%02ld:%02ld", offset < 0 ? '-' : '+',
                std::labs(offset) / 60, std::labs(offset) % 60);
  return text;
}

}  // namespace common
