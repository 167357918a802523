// words' press from a request: the lists come from the request, not the check boxes; the outcome
// names the files written and the inputs left out, and says why a press failed as a whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"
#include "words/core/counting_run.h"
#include "words/core/headless_screen.h"
#include "words/core/run_request.h"

namespace {

using testing_support::exists;
using testing_support::readfile;
using testing_support::writefile;
using words::TRunFailure;

// Runs words::runrequest against real files in a scratch folder and checks the outcome it returns
// together with what is left on disk. The fixture prepares one request with a readable text, a
// missing one and only the alphabetical list. The first test presses it as it stands, while the
// second copies it for each case, spoils one thing and expects the whole press to fail with
// nothing written.
class RunRequestTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir dir;
  words::HeadlessScreen screen;
  // Built from screen, so it must stay declared after it: members are constructed in declaration
  // order.
  words::TRunContext rc{screen};
  words::TRunRequest request;

  void SetUp() override {
    writefile("a.txt", "the cat and the dog\n");
    request.texts = {"a.txt", "missing.txt"};
    request.output = "out.txt";
    request.progdir = dir.path();
    request.lists = {.alphabetical = true, .byfrequency = false, .csv = false};
  }
};

TEST_F(RunRequestTest, OutcomeNamesTheFilesWrittenAndTheInputLeftOut) {
  request.json = "run.json";
  // Boxes that would stop a run read from the screen: the request's lists count instead.
  screen.setoption(words::TOption::kAlphabetically, false);
  screen.setoption(words::TOption::kByFrequency, false);
  const words::TRunOutcome outcome = words::runrequest(rc, request);
  EXPECT_EQ(outcome.failure, TRunFailure::kNone);
  EXPECT_EQ(outcome.written, (std::vector<std::string>{"out.txt", "run.json"}));
  EXPECT_EQ(outcome.skipped, std::vector<std::string>{"missing.txt"});
  // A skipped input alone makes the status 1, even though failure is kNone and both files were
  // written.
  EXPECT_EQ(outcome.status(), 1);
  const std::string results = readfile("out.txt");
  EXPECT_NE(results.find(" ... in alphabetical order ..."), std::string::npos);
  EXPECT_EQ(results.find(" ... in frequency order ..."), std::string::npos);
  // The JSON document must also report the request's choice: true here, although the box was set
  // to false.
  EXPECT_NE(readfile("run.json").find("\"alphabetically\":true"), std::string::npos);
}

TEST_F(RunRequestTest, FailuresOfTheWholePress) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture: a case can change only the request
    // and screen passed in, and files by name.
    void (*prepare)(words::TRunRequest&, words::HeadlessScreen&);
    TRunFailure failure;
    std::string error;
    std::string resultsafter;  // the results file once the press is over; "" for none
  };
  const Case cases[] = {
      {"kept results file",
       [](words::TRunRequest&, words::HeadlessScreen& s) {
         writefile("out.txt", "earlier");
         // The answer no to the question about replacing the existing out.txt, whose content must
         // then survive.
         s.answers = {false};
       },
       TRunFailure::kKept, "kept out.txt; nothing written", "earlier"},
      {"JSON document over a text",
       [](words::TRunRequest& r, words::HeadlessScreen&) { r.json = "a.txt"; },
       TRunFailure::kJsonTarget, "cannot write a.txt: it is one of the texts to count", ""},
      {"results over the class file, named in the window",
       [](words::TRunRequest& r, words::HeadlessScreen&) {
         writefile("talvik.txt", "A 2\r\n");
         // The results name differs from the class file's, but the link makes both the same file,
         // so comparing names alone would miss the clash.
         std::filesystem::create_symlink("talvik.txt", "t_result.txt");
         // With no output in the request, the name comes from run.resultsname; as csv is false,
         // t_result.csv becomes the t_result.txt of the expected error.
         r.output.clear();
       },
       TRunFailure::kResultsTarget, "cannot write t_result.txt: it is the class file", ""},
      {"no list chosen",
       [](words::TRunRequest& r, words::HeadlessScreen&) {
         r.lists = {.alphabetical = false, .byfrequency = false, .csv = false};
       },
       TRunFailure::kStopped, "", ""},
  };
  for (const Case& c : cases) {
    // A folder for each case, so that the out.txt kept by the first cannot upset the empty
    // resultsafter of the next.
    testing_support::ScratchDir own;
    writefile("a.txt", "the cat\n");
    words::HeadlessScreen fresh;
    words::TRunContext run(fresh);
    run.resultsname = "t_result.csv";  // as File > Save named it with CSV ticked
    words::TRunRequest r = request;
    r.progdir = own.path();
    // Must follow the copy of the request and the new folder, since it alters the one and writes
    // into the other.
    c.prepare(r, fresh);
    const words::TRunOutcome outcome = words::runrequest(run, r);
    EXPECT_EQ(outcome.failure, c.failure) << c.what;
    EXPECT_EQ(outcome.error, c.error) << c.what;
    EXPECT_TRUE(outcome.written.empty()) << c.what;
    EXPECT_EQ(outcome.status(), 1) << c.what;
    EXPECT_EQ(exists("out.txt") ? readfile("out.txt") : "", c.resultsafter) << c.what;
    if (exists("talvik.txt")) {
      EXPECT_EQ(readfile("talvik.txt"), "A 2\r\n") << c.what;
    }
  }
}

}  // namespace
