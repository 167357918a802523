// The progress log and small text helpers shared by the profiler's procedures.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "common/encoding.h"
#include "common/textfile.h"
#include "kestrom/core/context/screen.h"

namespace kestrom {

// The progress log of a run: lines of the screen port's memo, teed into the run's results file
// while that is open. It follows the results file through the pointer that owns it, so a file
// opened or closed later is written or left alone from then on.
class TProgressLog {
 public:
  TProgressLog(Screen& screen, const std::unique_ptr<common::TextWriter>& resultsfile)
      : screen_(screen), resultsfile_(resultsfile) {}
  TProgressLog(const TProgressLog&) = delete;
  TProgressLog& operator=(const TProgressLog&) = delete;

  // Logs tag (cut to 30 characters) + " " + message as a memo line and, while it is open, as a
  // line of the results file, and tells the screen the line's kind with the message. The tag is
  // only how the line is shown. count -1 continues the last line (which keeps its kind); count
  // n > 0 adds n blank lines.
  void write(TMessageKind kind, const std::string& message, const std::string& tag, int count);
  // The file and line the errors logged from now on are about (file empty: none). The screen is
  // told such an error as "FILE:LINE: message"; the memo and results file lines stay as they are.
  void setplace(const std::string& file, std::size_t line = 0) {
    placefile_ = file;
    placeline_ = line;
  }
  void setplaceline(std::size_t line) { placeline_ = line; }

 private:
  Screen& screen_;
  const std::unique_ptr<common::TextWriter>& resultsfile_;
  int lastline_ = 0;  // the memo line a continuation goes on
  std::string placefile_;
  std::size_t placeline_ = 0;
};

// The place of the errors logged while it lasts: the lines of file (TProgressLog::setplace).
class TLogPlace {
 public:
  TLogPlace(TProgressLog& log, const std::string& file) : log_(log) { log.setplace(file); }
  ~TLogPlace() { log_.setplace(""); }
  TLogPlace(const TLogPlace&) = delete;
  TLogPlace& operator=(const TLogPlace&) = delete;

 private:
  TProgressLog& log_;
};

// log.write(kind, message, tag, count).
void writeprogress(TProgressLog& log, TMessageKind kind, const std::string& message,
                   const std::string& tag, int count);
// Logs the line that says how many characters of a file were read as spaces, when any were.
void reportoutside(TProgressLog& log, const common::TDecodeReport& report);

// text followed by blanks up to width characters; a longer text comes back unchanged.
std::string padright(const std::string& text, std::size_t width);
// text preceded by "0" characters up to length characters; a longer text comes back unchanged.
std::string zeropad(const std::string& text, std::size_t length);
// Local time of day in whole seconds since midnight.
int clockseconds();

}  // namespace kestrom
