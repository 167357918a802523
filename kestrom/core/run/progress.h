// The progress log and small text helpers shared by the profiler's procedures.
#pragma once

#include <string>

#include "kestrom/core/run/run_context.h"

namespace kestrom {

// Logs tag (cut to 30 characters) + " " + message as a memo line and, while it is open, as a
// line of the results file. count -1 continues the last line; count n > 0 adds n blank lines.
void writeprogress(TRunContext& rc, const std::string& message, const std::string& tag, int count);
// Logs the line that says how many characters of a file were read as spaces, when any were.
void reportoutside(TRunContext& rc, const common::TDecodeReport& report);

// text followed by blanks up to width characters; a longer text comes back unchanged.
std::string padright(const std::string& text, std::size_t width);
// text preceded by "0" characters up to length characters; a longer text comes back unchanged.
std::string zeropad(const std::string& text, std::size_t length);
// Local time of day in whole seconds since midnight.
int clockseconds();

}  // namespace kestrom
