// The run driver: checks with their messages, combined and batch runs, temporary files, the
// options snapshot, and recovery from an I/O failure or exhausted memory.
#include "kestrom/core/press/run_driver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <new>
#include <vector>

#include "common/filenames.h"
#include "common/textfile.h"
#include "common/work_folder.h"
#include "kestrom/core/context/results_name.h"
#include "test_support.h"

namespace {

using kestrom::TOption;
using testing_support::exists;
using testing_support::readfile;
using testing_support::writefile;

// Runs the driver through one Harness, which supplies the scratch folder, the screen that records
// output, the run context and the press. A test fills press.texts and the settings, calls h.run(),
// and then reads the outcome from the control flags, the counters, the memo lines, the boxes and
// the files left on disk. State stays in these objects between presses, so a test that runs twice
// also checks what the driver resets.
class RunDriverTest : public ::testing::Test {
 protected:
  // Has to stay the first member: the references below bind to its parts, and members are
  // initialised in the order they are declared.
  testing_support::Harness h;
  kestrom::HeadlessScreen& screen = h.screen;
  kestrom::TRunContext& rc = h.rc;
  kestrom::TPress& press = h.press;

  void SetUp() override {
    // The names are joined to path() without a separator, so path() must end in one. Each base
    // list holds only THE, so the other words used in these tests are in no list.
    for (int k = 1; k <= 3; ++k)
      writefile(h.dir.path() + "BASEWRD" + std::to_string(k) + ".txt", "the\r\n");
  }
  // The results file starts with the run's progress log, then the report.
  static void expectlogstart(const std::string& path, const std::string& log) {
    // Taking the prefix with substr from 0 cannot throw: a results file shorter than the log
    // simply compares unequal and fails the check.
    const std::string results = readfile(path);
    EXPECT_EQ(results.substr(0, log.size()), log);
    EXPECT_NE(results.find(" ...Finished"), std::string::npos);
  }
  // Matches a whole memo line exactly, so a changed comma or capital fails; memocount below looks
  // for a part of a line instead.
  bool memohas(const std::string& line) const {
    return std::find(screen.memo.begin(), screen.memo.end(), line) != screen.memo.end();
  }
  // Counts lines, not occurrences: a line that holds the part twice still adds one.
  int memocount(const std::string& part) const {
    return static_cast<int>(
        std::count_if(screen.memo.begin(), screen.memo.end(),
                      [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }
  // Both names go through workpath, the same lookup the other tests use for the work files, so the
  // check does not depend on which folder that is.
  void expecttempfilesgone() const {
    EXPECT_FALSE(exists(common::workpath("tree.dvp")));
    EXPECT_FALSE(exists(common::workpath("temp$$$.dvp")));
  }
};

// Three inputs share one results file. The counters run on across the texts, while the log gives
// each text its own line and word numbers.
TEST_F(RunDriverTest, CombinedRunWritesOneResultsFileForAllInputs) {
  writefile("a.txt", "One two\r\ntwo\r\n");
  writefile("b.txt", "three\r\n");
  writefile("c.txt", "");
  press.texts = {"a.txt", "b.txt", "c.txt"};
  rc.settings.resultsname = "out_kestrom.txt";
  h.run();

  // c.txt, without words, is left out as a text that cannot be read is.
  EXPECT_FALSE(rc.control.stoprun);
  // Only a.txt and b.txt count as files, although three were given.
  EXPECT_EQ(rc.control.fileindex, 2);
  // a.txt brings 3 tokens and b.txt 1, which makes 4; TWO comes twice, so the distinct words are
  // ONE, TWO and THREE.
  EXPECT_EQ(rc.counts.totaltokens, 4);
  EXPECT_EQ(rc.counts.newtypes, 3);
  EXPECT_TRUE(memohas("ERROR no words in c.txt"));
  // The expected log has b.txt's block straight after a.txt's and none for c.txt; the text left
  // out shows up in the memo only.
  expectlogstart(
      "out_kestrom.txt",
      " Processing file: a.txt\r\n\r\n\r\n  Number of lines: 2\r\n  Number of words: 3\r\n\r\n"
      " Processing file: b.txt\r\n\r\n\r\n  Number of lines: 1\r\n  Number of words: 1\r\n\r\n");
  expecttempfilesgone();
}

TEST_F(RunDriverTest, BatchRunWritesOneResultsFilePerInputBesideIt) {
  ASSERT_EQ(::mkdir("texts", 0777), 0);
  writefile("texts/a.txt", "alpha\r\n");
  writefile("texts/b.txt", "beta beta\r\n");
  writefile("texts/c.old.txt", "gamma\r\n");
  // No results name is set here: in a batch each name is derived from its input, so the check for
  // a missing save file must not stop the run.
  press.texts = {"texts/a.txt", "texts/b.txt", "texts/c.old.txt"};
  screen.setoption(TOption::kBatchFiles, true);
  h.run();

  EXPECT_FALSE(rc.control.stoprun);
  expectlogstart("texts/b_kestrom.txt",
                 " Processing file: texts/b.txt\r\n\r\n\r\n  Number of lines: 1\r\n"
                 "  Number of words: 2\r\n\r\n");
  EXPECT_TRUE(exists("texts/a_kestrom.txt"));
  // The suffix goes in before each dot of the file name, so c.old.txt becomes
  // c_kestrom.old_kestrom.txt.
  EXPECT_TRUE(exists("texts/c_kestrom.old_kestrom.txt"));
  // The label follows the batch and ends on the results file of the last text.
  EXPECT_EQ(screen.resultslabel, "texts/c_kestrom.old_kestrom.txt");
  expecttempfilesgone();
}

// Each input is checked on its own, so one press can report several problems. Here both texts drop
// out for different reasons, and the list left empty is what stops the run.
TEST_F(RunDriverTest, MissingInputIsDroppedAndTheRestStillChecked) {
  writefile("there.txt", "x\r\n");
  press.texts = {"gone.txt", "there.txt"};
  // The results file is also an input, and writing the results would overwrite the text; the
  // driver drops the input and keeps the results name.
  rc.settings.resultsname = "there.txt";
  h.run();

  EXPECT_TRUE(memohas("ERROR gone.txt not found"));
  EXPECT_TRUE(memohas("ERROR there.txt same as results file"));
  EXPECT_TRUE(memohas("ERROR No text left to profile, cannot run"));
  // Only the final stop opens a box; the messages about single files go to the memo.
  EXPECT_EQ(screen.boxes, std::vector<std::string>{"No text left to profile, cannot run"});
  EXPECT_TRUE(press.texts.empty());
  EXPECT_TRUE(rc.control.stoprun);
}

// Needs a file system that tells letter case apart: Report.txt is the input and report.txt the
// results, two separate files. On one that ignores case the two names would be the same file.
TEST_F(RunDriverTest, ResultsNameCheckRespectsLetterCaseAndDirectoriesAreNotFiles) {
  writefile("Report.txt", "x\r\n");
  ASSERT_EQ(::mkdir("folder", 0777), 0);
  // The folder does exist, so a plain existence test would let it through; it has to be reported
  // as not found because it is no regular text.
  press.texts = {"folder", "Report.txt"};
  rc.settings.resultsname = "report.txt";
  h.run();

  EXPECT_TRUE(memohas("ERROR folder not found"));
  EXPECT_EQ(press.texts, std::vector<std::string>{"Report.txt"});
  EXPECT_FALSE(rc.control.stoprun);
  EXPECT_TRUE(exists("report.txt"));
}

TEST_F(RunDriverTest, EmptyInputListStopsWithBoxAndLine) {
  rc.settings.resultsname = "out_kestrom.txt";
  h.run();
  EXPECT_TRUE(rc.control.stoprun);
  // The box and the memo line differ in wording, in a capital and a comma, and both are compared
  // exactly, so neither can be built from the other.
  EXPECT_EQ(screen.boxes, std::vector<std::string>{"No files selected for processing, cannot run"});
  EXPECT_TRUE(memohas("ERROR No Files selected for processing cannot run"));
  // The stop comes before the results file is created, so a refused run leaves no empty file
  // behind.
  EXPECT_FALSE(exists("out_kestrom.txt"));
  expecttempfilesgone();
}

// The input is good and batch mode is not switched on, so the missing results name is the one
// thing that stops the run.
TEST_F(RunDriverTest, NoResultsNameStopsAndDeletesTemporaryFiles) {
  writefile("a.txt", "x\r\n");
  press.texts = {"a.txt"};
  h.run();
  EXPECT_TRUE(rc.control.stoprun);
  EXPECT_EQ(screen.boxes, std::vector<std::string>{"No save file selected, cannot run"});
  EXPECT_TRUE(memohas("ERROR Save File not set, cannot run"));
  expecttempfilesgone();
}

// The check does not end at the first problem: both missing base files and the missing input are
// reported in the same press.
TEST_F(RunDriverTest, MissingBaseFileStopsEvenWhenItsListIsOff) {
  std::remove((h.dir.path() + "BASEWRD2.txt").c_str());
  std::remove((h.dir.path() + "BASEWRD3.txt").c_str());
  writefile("a.txt", "x\r\n");
  press.texts = {"a.txt", "gone.txt"};
  rc.settings.resultsname = "out_kestrom.txt";
  // Switching off list 2 does not excuse its file as long as other lists are on; the next test
  // covers the case where the three lists are off together.
  screen.setoption(TOption::kBasewrd2On, false);
  h.run();

  EXPECT_TRUE(rc.control.stoprun);
  EXPECT_TRUE(memohas("ERROR " + h.dir.path() + "BASEWRD2.txt not found, cannot run"));
  EXPECT_TRUE(memohas("ERROR " + h.dir.path() + "BASEWRD3.txt not found, cannot run"));
  EXPECT_TRUE(memohas("ERROR gone.txt not found"));  // the input list is still examined
  EXPECT_TRUE(screen.boxes.empty());                 // no repair offered: nothing to rename
  EXPECT_FALSE(exists("out_kestrom.txt"));
  EXPECT_FALSE(exists(common::workpath("tree.dvp")));
}

TEST_F(RunDriverTest, BaseFilesAreNotCheckedWithAllListsOff) {
  std::remove((h.dir.path() + "BASEWRD1.txt").c_str());
  // With a count of 5, files 1, 4 and 5 are missing: the first was just removed and the last two
  // were never written. The run must still finish, which shows that the check is skipped as a
  // whole.
  press.lists.basefilecount = 5;
  writefile("a.txt", "x\r\n");
  press.texts = {"a.txt"};
  rc.settings.resultsname = "out_kestrom.txt";
  for (TOption o : {TOption::kBasewrd1On, TOption::kBasewrd2On, TOption::kBasewrd3On})
    screen.setoption(o, false);
  h.run();
  EXPECT_FALSE(rc.control.stoprun);
  EXPECT_TRUE(exists("out_kestrom.txt"));
}

TEST_F(RunDriverTest, BaseFileNamesMatchWithoutRegardToLetterCase) {
  // A name that differs only in letter case is accepted as it stands. The empty list of boxes
  // below shows that no repair is offered for it, unlike a file with another extension.
  std::rename((h.dir.path() + "BASEWRD1.txt").c_str(), (h.dir.path() + "basewrd1.TXT").c_str());
  writefile("a.txt", "x\r\n");
  press.texts = {"a.txt"};
  rc.settings.resultsname = "out_kestrom.txt";
  h.run();
  EXPECT_FALSE(rc.control.stoprun);
  EXPECT_TRUE(screen.boxes.empty());
}

// The class file is looked up without regard to letter case, which costs a read of the whole
// start-up folder when it is not there as written (absent, or KESTROM.TXT): a batch looks it up
// once per press, not at every text, so a batch beside a folder of many files stays fast.
TEST_F(RunDriverTest, ABatchLooksUpTheClassFileOncePerPress) {
  for (const char* classfile : {"", "KESTROM.TXT"}) {
    SCOPED_TRACE(classfile);
    // Each case gets a harness of its own, so a class file written for one case is not still in
    // the start-up folder for the next.
    testing_support::Harness own;
    for (int k = 1; k <= 3; ++k)
      writefile(own.dir.path() + "BASEWRD" + std::to_string(k) + ".txt", "the\r\n");
    // The class file is written only when the case names one. It lists T, H and E alone, so in
    // "The dog." the letters D, O and G belong to no word.
    if (*classfile) writefile(own.dir.path() + classfile, "T 2\r\nH 1\r\nE 1\r\n");
    const std::vector<std::string> texts = {"t0.txt", "t1.txt", "t2.txt", "t3.txt"};
    for (const std::string& text : texts) writefile(text, "The dog.\r\n");
    // Presses Run on the first count texts and returns how many folder scans that press caused.
    // The counter only has meaning as a difference, so it is read just before and just after the
    // run, which keeps the set-up above out of the result.
    auto scans = [&](std::size_t count) {
      own.press.texts.assign(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(count));
      own.screen.setoption(TOption::kBatchFiles, true);
      const std::uint64_t before = common::folderscans();
      own.run();
      EXPECT_FALSE(own.rc.control.stoprun);
      return common::folderscans() - before;
    };
    // One text and four texts must both cost a single scan. A lookup at every text would make the
    // second number 4.
    EXPECT_EQ(scans(1), 1u);
    EXPECT_EQ(scans(4), 1u);
    // The class file found in another case is the one read at every text: DOG is no word.
    const std::string words = *classfile ? "Number of words: 1\r\n" : "Number of words: 2\r\n";
    // The first two characters of t0.txt give t0, hence t0_kestrom.txt. The second press covered
    // the four texts, so each has its results by now.
    for (const std::string& text : texts)
      EXPECT_NE(readfile(text.substr(0, 2) + "_kestrom.txt").find(words), std::string::npos);
  }
}

// A base file found under another extension leads to a question, and the answer decides between
// renaming the file and stopping the run.
TEST_F(RunDriverTest, MissingBaseFileCanBeRepairedFromAnotherExtension) {
  struct Case {
    bool answer;
    bool renamed;
  };
  // Each pass restores the starting state itself: it removes BASEWRD2.txt, which the yes case has
  // just created by the rename, and writes the .bak file again.
  for (Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.answer);
    std::remove((h.dir.path() + "BASEWRD2.txt").c_str());
    writefile(h.dir.path() + "BASEWRD2.TXT.bak", "the\r\n");
    writefile("a.txt", "x\r\n");
    press.texts = {"a.txt"};
    screen.memo.clear();
    screen.boxes.clear();
    // The reply has to be in place before the run, since the screen answers the question from this
    // list while the run is going on.
    screen.answers = {c.answer};
    rc.settings.resultsname = "out_kestrom.txt";
    h.run();

    // at(0) throws if no box was opened, which fails the test instead of reading past the end of
    // an empty list.
    EXPECT_EQ(screen.boxes.at(0),
              "The file BASEWRD2.txt\rseems to be called: BASEWRD2.TXT.bak\r"
              "Would you like me to fix this?");
    EXPECT_EQ(exists(h.dir.path() + "BASEWRD2.txt"), c.renamed);
    EXPECT_EQ(rc.control.stoprun, !c.renamed);
    EXPECT_EQ(memohas("ERROR " + h.dir.path() + "BASEWRD2.txt not found, cannot run"), !c.renamed);
    // Clears away the file that a refused repair leaves behind. After a repair it is already gone,
    // and the failed remove does no harm.
    std::remove((h.dir.path() + "BASEWRD2.TXT.bak").c_str());
  }
}

// Covers two limits, 1 to 32 base files and at most 32 texts in a combined run, and checks that
// breaking either stops the press before a text is processed.
TEST_F(RunDriverTest, OutOfRangeSettingsAreRefusedBeforeScanning) {
  writefile("a.txt", "x\r\n");
  rc.settings.resultsname = "out_kestrom.txt";
  // 0 lies just below the range and 33 just above it; 99 is well outside.
  for (int count : {0, 33, 99}) {
    SCOPED_TRACE(count);
    press.lists.basefilecount = count;
    // The texts are set again for each press, because the driver may edit this list, as it does
    // when it drops an input.
    press.texts = {"a.txt"};
    h.run();
    EXPECT_TRUE(rc.control.stoprun);
    EXPECT_EQ(memocount("Number of Baseword Files must be 1 to 32, not " + std::to_string(count)),
              1);
    EXPECT_FALSE(exists("out_kestrom.txt"));
    // The counts below are taken over the whole memo, so lines from one pass must not carry over
    // to the next.
    screen.memo.clear();
  }

  press.lists.basefilecount = 3;
  // The same name 33 times is enough to pass the limit; repeated names are not merged.
  press.texts.assign(33, "a.txt");
  h.run();
  EXPECT_TRUE(rc.control.stoprun);
  EXPECT_EQ(memocount("A combined run takes at most 32 input files"), 1);
  EXPECT_EQ(memocount("Processing file"), 0);

  // The limit belongs to combined runs. The refused press left the 33 entries in the list, so the
  // same list now runs as a batch and logs 33 texts.
  screen.setoption(TOption::kBatchFiles, true);
  h.run();
  EXPECT_FALSE(rc.control.stoprun);
  EXPECT_EQ(memocount("Processing file"), 33);
}

TEST_F(RunDriverTest, IoFailureEndsTheCommandAndTheNextStartsClean) {
  writefile("a.txt", "x y\r\n");
  press.texts = {"a.txt"};
  rc.settings.resultsname = "no/such/folder/out_kestrom.txt";
  // The inner try looks at the exception's file and reason and then throws it on, so that
  // EXPECT_THROW still sees it leave the run.
  EXPECT_THROW(
      {
        try {
          h.run();
        } catch (const common::IoError& e) {
          EXPECT_EQ(e.file(), "no/such/folder/out_kestrom.txt");
          EXPECT_EQ(e.reason(), "No such file or directory");
          throw;
        }
      },
      common::IoError);
  // The exception must not leave a writer open or work files on disk, or the next press with the
  // same context would start from them.
  EXPECT_EQ(rc.files.resultsfile, nullptr);
  expecttempfilesgone();

  rc.settings.resultsname = "out_kestrom.txt";
  h.run();
  EXPECT_FALSE(rc.control.stoprun);
  // The total is that of "x y" alone, so nothing from the failed press is added in.
  EXPECT_EQ(rc.counts.totaltokens, 2);
  EXPECT_TRUE(exists("out_kestrom.txt"));
}

TEST_F(RunDriverTest, SecondPressGivesTheSameResultsAndCounters) {
  // Six tokens but five types, since THE comes twice.
  writefile("a.txt", "The cat sat on the mat\r\n");
  press.texts = {"a.txt"};
  rc.settings.resultsname = "out_kestrom.txt";
  h.run();
  // The report's time and memory lines may differ between the two runs.
  auto stable = [](std::string text) { return text.substr(0, text.find(" time taken was")); };
  const std::string first = stable(readfile("out_kestrom.txt"));
  const auto tokens = rc.counts.totaltokens;
  // Noted after the first press. If the store's count ran on over both presses, the second reading
  // would be higher.
  const auto reads = rc.store.cachereads();
  h.run();
  EXPECT_EQ(stable(readfile("out_kestrom.txt")), first);
  EXPECT_EQ(rc.counts.totaltokens, tokens);
  EXPECT_EQ(rc.store.cachereads(), reads);
  EXPECT_EQ(rc.store.nodecount(), 6);  // five types and the family of THE
}

// A screen that breaks the type tree of THE once the text is scanned, as a damaged store would
// leave it.
class BreakingScreen : public kestrom::HeadlessScreen {
 public:
  // Set by the test after the context is built, because the context needs the screen first. It
  // must be set before a run, since addprogressline uses it unchecked.
  kestrom::TRunContext* rc = nullptr;
  int addprogressline(const std::string& text) override {
    // The store of this short text has only a few nodes, so 5000 points at none of them. The word
    // count is logged when the scan is over, so the damage is first met when the tree is read for
    // the report.
    if (text.find("Number of words") != std::string::npos) rc->trees.typeroots['T'] = 5000;
    return HeadlessScreen::addprogressline(text);
  }
};

TEST(RunDriverFault, BrokenStoreLogsItsLineAsTheLastOfTheResultsAndStops) {
  testing_support::ScratchDir dir;
  BreakingScreen screen;
  // The screen is declared before the context that refers to it, so it is also destroyed after it.
  kestrom::TRunContext rc{screen};
  kestrom::TPress press;
  screen.rc = &rc;
  press.lists.progdir = dir.path();
  // Plain names reach progdir only because the scratch folder is the current directory.
  for (int k = 1; k <= 3; ++k) writefile("BASEWRD" + std::to_string(k) + ".txt", "the\r\n");
  writefile("a.txt", "The cat\r\n");
  press.texts = {"a.txt"};
  rc.settings.resultsname = "out_kestrom.txt";
  std::string what;
  // A plain try is used instead of EXPECT_THROW because the message itself is needed for the
  // checks below. A run that returns normally is recorded as a failure.
  try {
    kestrom::Process_filesClick(rc, testing_support::boxed(press, screen));
    ADD_FAILURE() << "no fatal error";
  } catch (const kestrom::TFatalStoreError& e) {
    what = e.what();
  }
  // Stops the test on a mismatch, as the later checks build their expected lines from this text.
  // The number and "depth" run together in the message, and that is compared as it is.
  ASSERT_EQ(what, "whereami: checklistlist_ptr: 5000depth: 0");
  EXPECT_EQ(screen.memo.back(), "ERROR " + what);
  EXPECT_EQ(rc.files.resultsfile, nullptr);
  const std::string results = readfile("out_kestrom.txt");
  const std::string last = "ERROR " + what + "\r\n";
  // Compares the tail of the file. The min keeps the start from wrapping below zero when the file
  // is shorter than the expected line, as substr would throw on that.
  EXPECT_EQ(results.substr(results.size() - std::min(results.size(), last.size())), last);
  EXPECT_TRUE(exists(common::workpath("tree.dvp")));  // left for a look at what went wrong
}

// A screen that runs out of memory once, when the first file's word count is logged.
class ExhaustingScreen : public kestrom::HeadlessScreen {
 public:
  // Set before the throw, so the same screen lets the second run through.
  bool exhausted = false;
  bool tempfileswereopen = false;
  int addprogressline(const std::string& text) override {
    if (!exhausted && text.find("Number of words") != std::string::npos) {
      exhausted = true;
      // Notes that both work files exist at the moment of failure. Without this, finding them gone
      // afterwards would prove nothing, as they might never have been created.
      tempfileswereopen =
          exists(common::workpath("tree.dvp")) && exists(common::workpath("temp$$$.dvp"));
      throw std::bad_alloc();
    }
    return HeadlessScreen::addprogressline(text);
  }
};

TEST(RunDriverFault, ExhaustedMemoryClosesTheFilesAndTheNextRunStartsClean) {
  testing_support::ScratchDir dir;
  ExhaustingScreen screen;
  kestrom::TRunContext rc{screen};
  kestrom::TPress press;
  press.lists.progdir = dir.path();
  for (int k = 1; k <= 3; ++k) writefile("BASEWRD" + std::to_string(k) + ".txt", "the\r\n");
  writefile("a.txt", "The cat sat on the mat\r\n");
  press.texts = {"a.txt"};
  rc.settings.resultsname = "out_kestrom.txt";
  // Unlike the store error above, this failure has to remove the work files as well as close them.
  EXPECT_THROW(kestrom::Process_filesClick(rc, testing_support::boxed(press, screen)),
               std::bad_alloc);
  EXPECT_TRUE(screen.tempfileswereopen);
  EXPECT_EQ(rc.files.resultsfile, nullptr);
  EXPECT_EQ(rc.files.tempfile, nullptr);
  EXPECT_FALSE(exists(common::workpath("tree.dvp")));
  EXPECT_FALSE(exists(common::workpath("temp$$$.dvp")));

  // Uses the same context, press and screen as the failed run. The 6 tokens and 6 nodes checked
  // below are those of one scan, although the text was scanned twice.
  kestrom::Process_filesClick(rc, testing_support::boxed(press, screen));
  EXPECT_FALSE(rc.control.stoprun);
  EXPECT_EQ(rc.counts.totaltokens, 6);
  EXPECT_EQ(rc.store.nodecount(), 6);  // five types and the family of THE
  EXPECT_NE(readfile("out_kestrom.txt").find(" ...Finished"), std::string::npos);
  EXPECT_FALSE(exists(common::workpath("tree.dvp")));
}

// A screen whose boxes a user flips while the first file is scanned.
class ClickingScreen : public kestrom::HeadlessScreen {
 public:
  // Armed by the test for one run. It is cleared before the boxes are flipped, so b.txt's word
  // count does not flip them back.
  bool clicking = false;
  int addprogressline(const std::string& text) override {
    if (clicking && text.find("Number of words") != std::string::npos) {
      clicking = false;
      // Each box is set to the opposite of its present state, so the change is real whatever the
      // defaults are.
      for (TOption box : {TOption::kForms, TOption::kSortByAlpha, TOption::kSortByFreq,
                          TOption::kBatchFiles, TOption::kListOthers, TOption::kWriteNumbers})
        setoption(box, !option(box));
    }
    return HeadlessScreen::addprogressline(text);
  }
};

// Compares three runs on the same texts: one undisturbed, one with the boxes flipped midway, and
// one after the flip. The second must equal the first, and the third must differ.
TEST(RunDriverOptions, BoxesClickedDuringARunChangeNothingUntilTheNext) {
  testing_support::ScratchDir dir;
  ClickingScreen screen;
  kestrom::TRunContext rc{screen};
  kestrom::TPress press;
  press.lists.progdir = dir.path();
  for (int k = 1; k <= 3; ++k) writefile("BASEWRD" + std::to_string(k) + ".txt", "the\r\ncat\r\n");
  writefile("a.txt", "The cat sat on the mat\r\n");
  writefile("b.txt", "A cat and a dog\r\n");
  press.texts = {"a.txt", "b.txt"};
  rc.settings.resultsname = "out_kestrom.txt";
  // The report's time and memory lines may differ between runs.
  auto stable = [] {
    const std::string text = readfile("out_kestrom.txt");
    return text.substr(0, text.find(" time taken was"));
  };
  // Drops the memo lines that report time, the only ones allowed to differ between two equal runs.
  auto stablememo = [&screen] {
    std::vector<std::string> lines = screen.memo;
    std::erase_if(lines, [](const std::string& l) { return l.find("time taken") != l.npos; });
    return lines;
  };
  kestrom::Process_filesClick(rc, testing_support::boxed(press, screen));
  const std::string untouched = stable();
  const std::vector<std::string> memo = stablememo();

  screen.memo.clear();
  screen.clicking = true;
  kestrom::Process_filesClick(rc, testing_support::boxed(press, screen));
  // Shows that the boxes really were flipped during the run; otherwise the equal results below
  // would mean nothing.
  EXPECT_FALSE(screen.clicking);
  EXPECT_EQ(stable(), untouched);
  EXPECT_EQ(stablememo(), memo);

  // The next run takes the flipped boxes: one results file per text, sorted by frequency.
  std::remove("out_kestrom.txt");
  // The earlier runs left a combined results file, which has just been removed, so its absence
  // afterwards shows that this run wrote none.
  kestrom::Process_filesClick(rc, testing_support::boxed(press, screen));
  EXPECT_FALSE(exists("out_kestrom.txt"));
  EXPECT_TRUE(exists("a_kestrom.txt"));
  EXPECT_TRUE(exists("b_kestrom.txt"));
}

TEST(ResultsNameTest, SaveAndBatchNaming) {
  struct Case {
    const char* chosen;
    const char* saved;
  };
  // The suffix is not added twice, another extension or none becomes .txt, and dots in folder
  // names are left alone: my.dir stays, while my.report.txt turns into
  // my_kestrom.report_kestrom.txt.
  for (Case c : {Case{"D/out/report.txt", "D/out/report_kestrom.txt"},
                 Case{"D/out/report_kestrom.txt", "D/out/report_kestrom.txt"},
                 Case{"D/out/report.doc", "D/out/report_kestrom.txt"},
                 Case{"D/out/report", "D/out/report_kestrom.txt"},
                 Case{"D/my.dir/my.report.txt", "D/my.dir/my_kestrom.report_kestrom.txt"}})
    EXPECT_EQ(kestrom::savename(c.chosen), c.saved) << c.chosen;
  EXPECT_EQ(kestrom::batchname("D/texts/story.txt"), "D/texts/story_kestrom.txt");
  EXPECT_EQ(kestrom::batchname("notes.old.doc"), "notes_kestrom.old_kestrom.txt");
}

TEST_F(RunDriverTest, SavingOverAnExistingFileAsksFirst) {
  writefile("report_kestrom.txt", "old");
  rc.settings.resultsname = "before_kestrom.txt";
  screen.answers = {false};
  // The question is about the derived name, report_kestrom.txt, not the name typed. A no returns
  // false and leaves the earlier setting untouched.
  EXPECT_FALSE(kestrom::chooseresultsname(rc.settings, rc.screen, "report.txt"));
  EXPECT_EQ(rc.settings.resultsname, "before_kestrom.txt");
  EXPECT_EQ(screen.boxes.back(), "File report_kestrom.txt exists. Overwrite?");
  screen.answers = {true};
  EXPECT_TRUE(kestrom::chooseresultsname(rc.settings, rc.screen, "report.txt"));
  EXPECT_EQ(rc.settings.resultsname, "report_kestrom.txt");
  // A yes updates the label on the screen together with the setting.
  EXPECT_EQ(screen.resultslabel, "report_kestrom.txt");
}

// A screen that notes how far each text is read, and can cancel the run from there as a window's
// Cancel does from its own thread.
struct ReadingScreen : kestrom::HeadlessScreen {
  std::vector<std::pair<int, std::int64_t>> reads;
  std::function<void()> onread;
  // Records the progress before calling onread, so that the callback finds the current report in
  // reads.back(). onread may be left empty.
  void textread(int text, std::int64_t bytes) override {
    reads.emplace_back(text, bytes);
    if (onread) onread();
  }
};

// A text of many short lines, several chunks of words long, and a one-line text after it; a
// Cancel at the first chunk stops the run there. A combined run leaves its earlier results file
// as it was; a batch has put the results of the texts before in place and leaves the rest alone.
TEST(RunProgressTest, TextsAreReadToTheirSizeAndCancelStopsAtTheNextChunk) {
  struct Case {
    bool batch;
    int cancelat;  // the text whose first chunk cancels; -1 for none
  };
  // Two runs go through to the end, one of each kind. The combined run is cancelled in its first
  // text, the batch in its second, so that the batch has one finished text behind it.
  for (const Case c : {Case{false, -1}, Case{true, -1}, Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(std::string(c.batch ? "batch" : "combined") + ", cancel at " +
                 std::to_string(c.cancelat));
    testing_support::ScratchDir dir;
    ReadingScreen screen;
    kestrom::TRunContext rc(screen);
    kestrom::TPress press;
    press.lists.progdir = dir.path();
    for (int k = 1; k <= 3; ++k) writefile("BASEWRD" + std::to_string(k) + ".txt", "the\r\n");
    std::string many;
    // Each line is 13 bytes, so the text is 12000 x 13 = 156000 bytes long, enough to be reported
    // in several chunks.
    for (int i = 0; i < 12000; ++i) many += "the cat sat\r\n";
    writefile("a.txt", many);
    writefile("b.txt", "one two\r\n");
    // A marker in each possible results file shows later which of them the run replaced.
    for (const char* earlier : {"out_kestrom.txt", "a_kestrom.txt", "b_kestrom.txt"})
      writefile(earlier, "earlier");
    press.texts = {"a.txt", "b.txt"};
    screen.setoption(TOption::kBatchFiles, c.batch);
    rc.settings.resultsname = "out_kestrom.txt";
    screen.onread = [&] {
      // Text numbers start at 0, so -1 matches none and such a run is never cancelled.
      if (screen.reads.back().first == c.cancelat) rc.control.cancel = true;
    };
    kestrom::Process_filesClick(rc, testing_support::boxed(press, screen));

    // Starting at -1 lets a first report of 0 bytes pass, and also shows up a text that was never
    // reported.
    std::vector<std::int64_t> last(2, -1);
    for (const auto& [text, bytes] : screen.reads) {
      // Must be an ASSERT: the number is used as an index into the two entries of last.
      ASSERT_TRUE(text == 0 || text == 1);
      // Progress within one text may stand still but must not go back.
      EXPECT_GE(bytes, last[static_cast<std::size_t>(text)]);
      last[static_cast<std::size_t>(text)] = bytes;
    }
    EXPECT_EQ(rc.control.stoprun, c.cancelat >= 0);
    if (c.cancelat < 0) {
      EXPECT_GT(screen.reads.size(), 3u);
      // The last report of each text equals its size in bytes, line ends included: 156000 for
      // a.txt and 9 for "one two" with its CR LF.
      EXPECT_EQ(last, (std::vector<std::int64_t>{static_cast<std::int64_t>(many.size()), 9}));
      EXPECT_NE(readfile(c.batch ? "b_kestrom.txt" : "out_kestrom.txt"), "earlier");
      continue;
    }
    // One chunk of the text it cancels, none after.
    EXPECT_EQ(screen.reads.back().first, c.cancelat);
    EXPECT_EQ(std::count_if(screen.reads.begin(), screen.reads.end(),
                            [&](const auto& read) { return read.first == c.cancelat; }),
              1);
    EXPECT_NE(std::find(screen.memo.begin(), screen.memo.end(),
                        " Cancelled: the results of this run are not written"),
              screen.memo.end());
    EXPECT_EQ(readfile("out_kestrom.txt"), "earlier");
    EXPECT_EQ(readfile("b_kestrom.txt"), "earlier");
    // The old a_kestrom.txt survives a combined run and a cancel in the first text. Only the batch
    // cancelled in b.txt has replaced it, because a.txt was finished by then.
    EXPECT_EQ(readfile("a_kestrom.txt") == "earlier", c.cancelat == 0 || !c.batch);
    EXPECT_FALSE(exists(common::workpath("tree.dvp")));
    EXPECT_FALSE(exists(common::workpath("temp$$$.dvp")));
  }
}

}  // namespace
