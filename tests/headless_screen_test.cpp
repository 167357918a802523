// The headless screen hands the log's error lines on as errors: the reason without the tag, and
// whether the message box just before told it.
#include "kestrom/core/run/headless_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Errors = std::vector<std::pair<std::string, bool>>;

class ErrorScreen : public kestrom::HeadlessScreen {
 public:
  Errors errors;

 protected:
  void logerror(const std::string& reason, bool toldbybox) override {
    errors.emplace_back(reason, toldbybox);
  }
};

TEST(HeadlessScreen, ErrorLinesAreHandedOnAsErrors) {
  struct Case {
    const char* what;
    std::vector<std::string> boxes;  // shown, in order, before the line
    std::string line;
    Errors errors;
  };
  const Case cases[] = {
      {"plain line", {}, " Processing file: a.txt", {}},
      {"error line", {}, "ERROR  Couldn't find a.txt", {{"Couldn't find a.txt", false}}},
      {"tag without a reason", {}, "ERROR ", {{"", false}}},
      {"after its box",
       {"Couldn't find a.txt"},
       "ERROR  Couldn't find a.txt",
       {{"Couldn't find a.txt", true}}},
  };
  for (const Case& c : cases) {
    ErrorScreen screen;
    for (const std::string& box : c.boxes) screen.inform(box);
    screen.addprogressline(c.line);
    EXPECT_EQ(screen.errors, c.errors) << c.what;
    EXPECT_EQ(screen.memo, std::vector<std::string>{c.line}) << c.what;
  }
  // A box tells only the error right after it.
  ErrorScreen screen;
  screen.inform("Too many words");
  screen.addprogressline(" Stopped");
  screen.addprogressline("ERROR Too many words");
  EXPECT_EQ(screen.errors, (Errors{{"Too many words", false}}));
}

}  // namespace
