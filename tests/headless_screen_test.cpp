// The log tells the screen what each of its lines is; the headless screen hands the error lines on
// as errors: the reason without the tag, and whether the message box just before told it.
#include "kestrom/core/context/headless_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrom/core/context/progress.h"

namespace {

using Errors = std::vector<std::pair<std::string, bool>>;
using Kinds = std::vector<kestrom::TMessageKind>;

class ErrorScreen : public kestrom::HeadlessScreen {
 public:
  Errors errors;
  Kinds kinds;

  void logged(kestrom::TMessageKind kind, const std::string& text) override {
    kinds.push_back(kind);
    HeadlessScreen::logged(kind, text);
  }

 protected:
  void logerror(const std::string& reason, bool toldbybox) override {
    errors.emplace_back(reason, toldbybox);
  }
};

TEST(HeadlessScreen, LogLinesComeTypedAndErrorsAreHandedOn) {
  using kestrom::TMessageKind;
  struct Case {
    const char* what;
    std::vector<std::string> boxes;  // shown, in order, before the line
    std::string tag, message;
    std::string line;  // the memo line
    TMessageKind kind;
    Errors errors;
  };
  const Case cases[] = {
      {"plain line",
       {},
       "",
       "Processing file: a.txt",
       " Processing file: a.txt",
       TMessageKind::kProgress,
       {}},
      {"error line",
       {},
       "ERROR",
       " Couldn't find a.txt",
       "ERROR  Couldn't find a.txt",
       TMessageKind::kError,
       {{"Couldn't find a.txt", false}}},
      {"tag without a reason", {}, "ERROR", "", "ERROR ", TMessageKind::kError, {{"", false}}},
      {"after its box",
       {"Couldn't find a.txt"},
       "ERROR",
       " Couldn't find a.txt",
       "ERROR  Couldn't find a.txt",
       TMessageKind::kError,
       {{"Couldn't find a.txt", true}}},
      {"a line passed over", {}, "SKIPPING ", "AB@C", "SKIPPING  AB@C", TMessageKind::kWarning, {}},
  };
  for (const Case& c : cases) {
    ErrorScreen screen;
    const std::unique_ptr<common::TextWriter> nofile;
    kestrom::TProgressLog log(screen, nofile);
    for (const std::string& box : c.boxes) screen.inform(box);
    kestrom::writeprogress(log, c.kind, c.message, c.tag, 0);
    EXPECT_EQ(screen.kinds, Kinds{c.kind}) << c.what;
    EXPECT_EQ(screen.errors, c.errors) << c.what;
    EXPECT_EQ(screen.memo, std::vector<std::string>{c.line}) << c.what;
  }
  // A box tells only the error right after it.
  ErrorScreen screen;
  const std::unique_ptr<common::TextWriter> nofile;
  kestrom::TProgressLog log(screen, nofile);
  screen.inform("Too many words");
  kestrom::writeprogress(log, kestrom::TMessageKind::kProgress, "Stopped", "", 0);
  kestrom::writeprogress(log, kestrom::TMessageKind::kError, "Too many words", "ERROR", 0);
  EXPECT_EQ(screen.errors, (Errors{{"Too many words", false}}));
}

// The kind is the caller's, whatever the tag shows: an error under another tag is handed on, a
// line under an ERROR tag that is not an error is not; the line reads the same either way.
TEST(HeadlessScreen, TheKindIsTheCallersNotTheTags) {
  using kestrom::TMessageKind;
  struct Case {
    const char* what;
    TMessageKind kind;
    std::string tag, message;
    Errors errors;
  };
  const Case cases[] = {
      {"an error under another tag",
       TMessageKind::kError,
       "STOPPED",
       "Disk full",
       {{"Disk full", false}}},
      {"an error without a tag", TMessageKind::kError, "", "Disk full", {{"Disk full", false}}},
      {"progress under an ERROR tag", TMessageKind::kProgress, "ERROR", "none so far", {}},
      {"a warning under an ERROR tag", TMessageKind::kWarning, "ERRORS", "AB@C", {}},
      {"progress under a SKIPPING tag", TMessageKind::kProgress, "SKIPPING", "none", {}},
  };
  for (const Case& c : cases) {
    ErrorScreen screen;
    const std::unique_ptr<common::TextWriter> nofile;
    kestrom::TProgressLog log(screen, nofile);
    kestrom::writeprogress(log, c.kind, c.message, c.tag, 0);
    EXPECT_EQ(screen.kinds, Kinds{c.kind}) << c.what;
    EXPECT_EQ(screen.errors, c.errors) << c.what;
    EXPECT_EQ(screen.memo, std::vector<std::string>{c.tag + " " + c.message}) << c.what;
  }
}

}  // namespace
