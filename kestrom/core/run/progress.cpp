// The progress log: memo lines on the screen port and lines of the results file.
#include "kestrom/core/run/progress.h"

#include <ctime>

namespace kestrom {

void writeprogress(TRunContext& rc, const std::string& message, const std::string& tag, int count) {
  // An empty tag still leaves the separating blank, so "done" is logged as " done".
  const std::string text = tag.substr(0, 30) + " " + message;
  if (count == -1) {
    rc.screen.replaceprogressline(rc.control.lastprogressline,
                                  rc.screen.progressline(rc.control.lastprogressline) + text);
    if (rc.files.resultsfile) {
      rc.files.resultsfile->write(text);
      rc.files.resultsfile->flush();
    }
    return;
  }
  rc.control.lastprogressline = rc.screen.addprogressline(text);
  if (rc.files.resultsfile) rc.files.resultsfile->writeline(text);
  for (int i = 0; i < count; ++i) {
    // The blank line becomes the last progress line, so a later call with count -1 appends to it,
    // not to the message above.
    rc.control.lastprogressline = rc.screen.addprogressline(" ");
    if (rc.files.resultsfile) rc.files.resultsfile->endline();
  }
}

void reportoutside(TRunContext& rc, const common::TDecodeReport& report) {
  if (report.outside > 0) writeprogress(rc, common::outsidemessage(report), "", 0);
}

std::string padright(const std::string& text, std::size_t width) {
  // Testing the size first keeps the unsigned subtraction from wrapping on a longer text.
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string zeropad(const std::string& text, std::size_t length) {
  // A sign is not treated specially: "7" to length 3 gives "007", but "-5" to length 4 gives
  // "00-5".
  return text.size() >= length ? text : std::string(length - text.size(), '0') + text;
}

int clockseconds() {
  std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  // 01:02:03 gives 3723; the value restarts at midnight, so a difference taken across it is
  // negative.
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

}  // namespace kestrom
