// The progress log: memo lines on the screen port and lines of the results file.
#include "kestrom/core/context/progress.h"

#include <ctime>

namespace kestrom {

// Sends each logged message to the screen's memo and, while one is open, to the results file, and
// holds small padding and clock helpers. The screen is also told a version without leading spaces
// and, for errors, with the place set beforehand. The number of the last memo line is kept between
// calls, so that a count of -1 can extend that line.
void TProgressLog::write(TMessageKind kind, const std::string& message, const std::string& tag,
                         int count) {
  const std::string text = tag.substr(0, 30) + " " + message;
  if (count == -1) {
    screen_.replaceprogressline(lastline_, screen_.progressline(lastline_) + text);
    if (resultsfile_) {
      resultsfile_->write(text);
      resultsfile_->flush();
    }
    return;
  }
  const std::size_t start = message.find_first_not_of(' ');
  std::string told = start == std::string::npos ? std::string() : message.substr(start);
  if (kind == TMessageKind::kError && !placefile_.empty())
    told = placefile_ + ":" + std::to_string(placeline_) + ": " + told;
  lastline_ = screen_.addline(kind, text, told);
  if (resultsfile_) resultsfile_->writeline(text);
  for (int i = 0; i < count; ++i) {
    lastline_ = screen_.addprogressline(" ");
    if (resultsfile_) resultsfile_->endline();
  }
}

void writeprogress(TProgressLog& log, TMessageKind kind, const std::string& message,
                   const std::string& tag, int count) {
  log.write(kind, message, tag, count);
}

void reportoutside(TProgressLog& log, const common::TDecodeReport& report) {
  if (report.outside > 0) log.write(TMessageKind::kProgress, common::outsidemessage(report), "", 0);
}

std::string padright(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string zeropad(const std::string& text, std::size_t length) {
  return text.size() >= length ? text : std::string(length - text.size(), '0') + text;
}

int clockseconds() {
  std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  // At 01:02:03 this gives 3723; the value starts again from 0 at midnight.
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

}  // namespace kestrom
