// The run driver.
#include "kestrom/core/press/run_driver.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "common/encoding.h"
#include "common/filenames.h"
#include "common/folder_commit.h"
#include "common/folder_lock.h"
#include "common/staged_file.h"
#include "common/stop_signals.h"
#include "common/work_folder.h"
#include "kestrom/core/context/progress.h"
#include "kestrom/core/context/results_name.h"
#include "kestrom/core/lists/base_lists.h"
#include "kestrom/core/lists/base_update.h"
#include "kestrom/core/lists/found_names.h"
#include "kestrom/core/lists/list_sets.h"
#include "kestrom/core/lists/stop_list.h"
#include "kestrom/core/report/exports.h"
#include "kestrom/core/report/profile.h"
#include "kestrom/core/report/report.h"
#include "kestrom/core/report/text_marking.h"
#include "kestrom/core/scan/scanner.h"
#include "kestrom/core/store/sorting.h"

namespace kestrom {

namespace {

void stopwith(TRunControl& control, TProgressLog& log, const std::string& message) {
  writeprogress(log, TMessageKind::kError, message, "ERROR", 0);
  control.stoprun = true;
}

void nofiles(TRunContext& rc) {
  rc.screen.inform("No files selected for processing, cannot run");
  stopwith(rc.control, rc.log, "No Files selected for processing cannot run");
}

// Closes every file of a command that an I/O failure or exhausted memory ended, so the next command
// starts anew.
void abandonrun(TRunContext& rc) {
  rc.files.lists.reset();
  discardresults(rc.files);
  try {
    closetempfiles(rc.store, rc.files);
  } catch (const common::IoError&) {
  }
  rc.store.releaseblocks();
}

// The store's fatal error ends the program: its line goes to the log and ends the results file,
// which is put in place for a look at what went wrong, as are the temporary files.
void endwithfault(TRunContext& rc, const TFatalStoreError& fault) {
  rc.files.lists.reset();
  common::keepworkfolder();
  writeprogress(rc.log, TMessageKind::kError, fault.what(), "ERROR", 0);
  try {
    commitresults(rc.settings, rc.files);
  } catch (const common::IoError&) {
  }
}

// A writer over the work file path, made anew. Without the memory for the writer the file goes
// again, since nothing would remove it at the end of the command.
std::unique_ptr<common::TextWriter> openworkwriter(const std::string& path) {
  const int fd = common::openworkfile(path);
  common::TextWriter* writer = nullptr;
  try {
    writer = new (std::nothrow) common::TextWriter(path, fd);
  } catch (...) {
    // The writer closed its file as it failed.
    common::removeifexists(path);
    throw;
  }
  if (writer == nullptr) {
    ::close(fd);
    common::removeifexists(path);
    throw std::bad_alloc();
  }
  return std::unique_ptr<common::TextWriter>(writer);
}

// Completes or undoes the change of lists that a killed command left in folder, logging what it
// did; false, after an ERROR line, when the folder holds one that cannot be acted on.
bool recoverlists(TProgressLog& log, const std::string& folder) {
  const common::TRecovery recovery = common::recoverfolder(folder);
  for (const std::string& line : recovery.lines)
    writeprogress(log, recovery.blocked ? TMessageKind::kError : TMessageKind::kProgress, line,
                  recovery.blocked ? "ERROR" : "", 0);
  return !recovery.blocked;
}

// A run that reads lists but does not change them mends an unfinished change of them first, when
// it can have their folder (which it then keeps for the run); else it reads them as they are.
void mendlistsbeforereading(TRunContext& rc, const TListSettings& lists,
                            common::TFolderLocks& locks) {
  if (!rc.options.optanybase || !common::hasjournal(lists.progdir)) return;
  if (locks.take(lists.progdir)) recoverlists(rc.log, lists.progdir);
}

// Locks the folder of the base word files a run updates, and the folder each one's link leads
// to, from before they are read until they are rewritten; then completes or undoes a change that
// a killed command left there and removes what killed writers left. False, the run stopped, when
// another command holds one.
bool locklists(TRunContext& rc, const TListSettings& lists, common::TFolderLocks& locks) {
  std::vector<std::string> folders{lists.progdir};
  for (int n = 1; n <= lists.basefilecount; ++n)
    if (listswitchedon(rc.options, n))
      folders.push_back(common::folderpart(common::linktarget(basefilepath(lists, n))));
  for (const std::string& folder : folders) {
    if (locks.take(folder)) continue;
    const std::string message = "Another kestrom command is using the folder " +
                                common::shownname(folder.empty() ? "./" : folder) +
                                " and its base word files, cannot run";
    rc.screen.inform(message);
    stopwith(rc.control, rc.log, message);
    return false;
  }
  if (!recoverlists(rc.log, lists.progdir)) {
    stopwith(rc.control, rc.log, "Base word files cannot be updated, cannot run");
    return false;
  }
  std::vector<std::string> cleaned;
  for (const std::string& folder : folders) {
    if (std::find(cleaned.begin(), cleaned.end(), folder) != cleaned.end()) continue;
    cleaned.push_back(folder);
    for (const std::string& removed : common::removestalestaging(folder))
      writeprogress(rc.log, TMessageKind::kProgress, common::removedleftovermessage(removed), "",
                    0);
  }
  rc.files.lists = std::make_unique<common::TFolderCommit>(lists.progdir);
  return true;
}

// The class file of the press, looked up at its first run and kept for the others: the lookup
// reads the whole start-up folder when the name is not there as written.
const std::string& pressclassfile(TRunContext& rc, const TListSettings& lists) {
  if (rc.control.classfile.empty()) {
    TClassChoice choice = chooseclassfile(lists);
    rc.control.classfile = std::move(choice.path);
    rc.control.classsource = choice.source;
  }
  return rc.control.classfile;
}

// An output of a press, and what it is.
struct TOutput {
  enum class TWhat { kResults, kBatchResults, kReport, kMarked };
  TWhat what;
  std::string kind;  // as messages name it: "JSON report", "the results file"
  std::string path;
  std::string text;  // the text it is of: a marked copy's, or the one of its run in a batch
};

std::string outputname(const TOutput& output) {
  return output.what == TOutput::TWhat::kReport ? "the " + output.kind : output.kind;
}

void skipinput(TRunControl& control, TProgressLog& log, const std::string& name,
               const std::string& reason, const std::string& logline) {
  // Recorded before it is logged, so a screen that sees the line finds the reason.
  control.skipped.push_back({name, reason});
  writeprogress(log, TMessageKind::kError, logline, "ERROR", 0);
}

// The results file of a batch run's current text: named by batchname, in the batch folder when
// one is set.
std::string batchresultsname(const TPress& press, const std::string& input) {
  const std::string name = batchname(input);
  if (press.batchfolder.empty()) return name;
  std::string folder = press.batchfolder;
  if (folder.back() != '/') folder += '/';
  return folder + name.substr(common::folderpart(name).size());
}

// The marking of a batch run covers the file of this run only: the store holds its words alone.
std::vector<std::string> filestomark(const std::vector<std::string>& texts, const TOptions& options,
                                     const TRunControl& control) {
  if (options.optbatch) {
    const auto at = static_cast<std::size_t>(control.fileindex - 1);
    return at < texts.size() ? std::vector<std::string>{texts[at]} : std::vector<std::string>{};
  }
  return texts;
}

// Runs the press; its texts are those the check keeps from then on, which its runs read.
void runfiles(TRunContext& rc, TPress& asked, common::TFolderLocks& locks) {
  rc.control.starttime = clockseconds();
  rc.control.fileindex = 0;
  rc.control.stoprun = false;
  rc.control.skipped.clear();
  rc.control.failed = false;
  rc.control.unmarked.clear();
  rc.control.classfile.clear();
  rc.files.written.clear();
  rc.files.lists.reset();
  startrun(rc, asked);
  if (!rc.control.stoprun && rc.options.optupdate) locklists(rc, asked.lists, locks);
  if (!rc.control.stoprun && !rc.options.optupdate) mendlistsbeforereading(rc, asked.lists, locks);
  asked.texts = checkinputfiles(rc, asked);
  const TPress& press = asked;
  noteinputs(rc, press);
  if (!rc.control.stoprun) checkoutputs(rc, press);
  if (!rc.control.stoprun && !rc.options.optbatch &&
      press.texts.size() > static_cast<std::size_t>(kMaxCombinedFiles))
    stopwith(rc.control, rc.log,
             "A combined run takes at most " + std::to_string(kMaxCombinedFiles) +
                 " input files; tick BatchFiles or choose fewer files, cannot run");
  if (rc.control.stoprun) {
    // Nothing is left behind in the user's directory by a command that could not run.
    closetempfiles(rc.store, rc.files);
    return;
  }
  std::string name;
  while (nextinputfile(press, name, rc.control.fileindex)) {
    if (!openresults(rc, press)) {
      // A batch text whose results file is kept is left out; the others go on.
      if (rc.control.stoprun || !rc.options.optbatch) break;
      continue;
    }
    try {
      scanfile(rc, name, press.lists.detectnames);
    } catch (const common::TDocumentError& late) {
      // A document whose text failed after its scan began. In a batch its own run is given up,
      // as for a text left out before; else the press starts again without it (see
      // Process_filesClick), saying so.
      const std::string reason = common::shownname(name) + " cannot be read: " + late.what();
      if (!rc.options.optbatch) {
        writeprogress(rc.log, TMessageKind::kProgress,
                      "File " + reason + "; starting again without it", "", 0);
        throw;
      }
      discardresults(rc.files);
      skipinput(rc.control, rc.log, name, late.what(), reason);
      closetempfiles(rc.store, rc.files);
      startrun(rc, press);
      if (rc.control.stoprun) break;
      continue;
    }
    // A count that cannot go higher stops the run; no results are written for it.
    if (rc.control.stoprun) break;
    if (rc.options.optbatch) {
      endrun(rc, press);
      if (rc.control.stoprun) break;
      closetempfiles(rc.store, rc.files);
      startrun(rc, press);
      if (rc.control.stoprun) break;
    }
  }
  if (!rc.control.stoprun && !rc.options.optbatch) endrun(rc, press);
  // A run stopped before its results were complete leaves an earlier results file as it was.
  discardresults(rc.files);
  // What the press gathers over its runs is written before the lists change, so that a failure
  // there leaves the lists as they were.
  for (const auto& write : press.presswriters) write(rc);
  // The lists of every run of the press change together, last: a press killed or failed before
  // then changes none, and once mended counts its texts once.
  if (rc.files.lists) {
    commitlists(rc.control, rc.log, *rc.files.lists, rc.files.written);
    rc.files.lists.reset();
  }
  closetempfiles(rc.store, rc.files);
}

}  // namespace

std::vector<std::string> Process_filesClick(TRunContext& rc, TPress press) {
  // Held until the handlers below have removed the temporary files.
  common::TFolderLocks locks;
  // The documents' texts last as long as the press.
  struct TIntakeEnd {
    common::TTextIntake& intake;
    ~TIntakeEnd() { intake.clear(); }
  } intakeend{rc.control.intake};
  const std::vector<std::string> asked = press.texts;
  try {
    for (;;) {
      try {
        runfiles(rc, press, locks);
        break;
      } catch (const common::TDocumentError&) {
        // A document's text failed after its scan began (runfiles has said so): the press starts
        // again, and the intake now refuses the document as it would have before the scan, so
        // the results hold nothing of it and no word of it is half counted.
        abandonrun(rc);
        press.texts = asked;
      }
    }
  } catch (const common::IoError&) {
    abandonrun(rc);
    throw;
  } catch (const std::bad_alloc&) {
    // The front end reports exhausted memory; the files must not outlive the command.
    abandonrun(rc);
    throw;
  } catch (const TFatalStoreError& fault) {
    endwithfault(rc, fault);
    throw;
  }
  return std::move(press.texts);
}

void endrun(TRunContext& rc, const TPress& press) {
  const TListRun lists = listrun(rc, press.lists);
  if (rc.options.optanybase) readbaselists(lists);
  // A family count that cannot go higher stops the run before anything is written or updated.
  if (rc.control.stoprun) return;
  // Before the sort, which renumbers the nodes the evidence is kept by.
  findpropernouns(lists, rc.evidence, rc.names);
  // The lists are staged now, while the trees can be searched, and handed to the press once all
  // else of the run is written: a run that fails before then changes no list.
  common::TFolderCommit unused{""};
  TListUpdate update(lists, rc.files.lists ? *rc.files.lists : unused);
  if (rc.options.optupdate) update.stage();
  if (rc.options.optmarktexts)
    marktexts(lists, rc.screen, rc.files.written, filestomark(press.texts, rc.options, rc.control));
  if (rc.options.optsortrange)
    sortstore(treerun(rc), rc.control.fileindex, comparerange);
  else if (rc.options.optsortfreq)
    sortstore(treerun(rc), rc.control.fileindex, comparefreq);
  writeresultshead(*rc.files.resultsfile);
  if (rc.options.optstoplist) processstopwords(lists);
  const TProfile profile = computeprofile(walkrun(rc), reportrun(rc, press.lists), rc.counts);
  writeresults(rc, press.lists, profile);
  for (const TProfileWriter& write : press.profilewriters) write(rc, press, profile);
  if (rc.options.optupdate) {
    // A text left out or an output not written makes the run one to repeat once mended.
    if (!rc.control.failed && (rc.options.optbatch || rc.control.skipped.empty())) {
      update.accept();
    } else {
      update.discard();
      writeprogress(rc.log, TMessageKind::kError,
                    "Base word files left as they were, since the run did not do all it was asked",
                    "ERROR", 0);
    }
  }
  rc.store.releaseblocks();
}

void startrun(TRunContext& rc, const TPress& press) {
  const TListSettings& lists = press.lists;
  rc.control.stoprun = false;
  rc.options = press.options;
  if (lists.basefilecount < 1 || lists.basefilecount > kMaxBaseLists) {
    stopwith(rc.control, rc.log,
             "Number of Baseword Files must be 1 to " + std::to_string(kMaxBaseLists) + ", not " +
                 std::to_string(lists.basefilecount) + ", cannot run");
    return;
  }
  // A list set stays as it was installed: an update goes into a copy of it.
  if (rc.options.optupdate)
    if (const std::string refusal = editrefusal(lists.progdir); !refusal.empty()) {
      rc.screen.inform(refusal);
      stopwith(rc.control, rc.log, refusal);
      return;
    }
  if (rc.options.optanybase) {
    for (int k = 1; k <= lists.basefilecount; ++k) {
      if (const auto found = findbasefile(lists, k)) {
        // A FIFO or device (such as /dev/zero) would hang or exhaust memory when read.
        const std::string problem =
            listswitchedon(rc.options, k) ? common::inputproblem(*found) : "";
        if (!problem.empty())
          stopwith(rc.control, rc.log,
                   common::shownname(*found) + " cannot be read: " + problem + ", cannot run");
        continue;
      }
      if (!fixbasename(rc.screen, rc.log, lists.progdir, basewrdname(k))) continue;
      stopwith(
          rc.control, rc.log,
          common::shownname(lists.progdir) + basewrdname(k) + ".txt" + " not found, cannot run");
    }
    if (rc.control.stoprun) return;
  }
  if (listcount(lists) > kMaxBaseLists) {
    stopwith(rc.control, rc.log,
             "The numbered and supplementary lists must be at most " +
                 std::to_string(kMaxBaseLists) + " together, not " +
                 std::to_string(listcount(lists)) + ", cannot run");
    return;
  }
  for (const std::string& path : lists.supplements) {
    const std::string problem = common::inputproblem(path);
    if (!problem.empty())
      stopwith(rc.control, rc.log,
               "Supplementary list " + common::shownname(path) + " cannot be read: " + problem +
                   ", cannot run");
  }
  // Asked for, a stop list that could not be read stops the run as a supplementary list does.
  if (rc.options.optstoplist && !rc.settings.stopwords)
    stopwith(rc.control, rc.log,
             "Stop list " + common::shownname(rc.settings.stoplist) + " cannot be read: " +
                 (rc.settings.stopproblem.empty() ? "not read" : rc.settings.stopproblem) +
                 ", cannot run");
  if (rc.control.stoprun) return;
  if (rc.files.tempfile) rc.files.tempfile->close();
  rc.files.tempfile.reset();
  // In the command's own folder (common/work_folder.h): a run needs no right to write the working
  // folder, and two runs there share nothing.
  rc.files.tempfile = openworkwriter(common::workpath(kTempFileName));
  rc.store.reset(common::workpath(kTreeFileName));
  rc.trees.typegrew = rc.trees.famgrew = false;
  for (auto* counters : {&rc.counts.listtypes, &rc.counts.listfams, &rc.counts.listmembers,
                         &rc.counts.listheads, &rc.counts.listtokens})
    counters->fill(0);
  rc.counts.othertypes = rc.counts.totaltokens = 0;
  rc.counts.newtypes = rc.control.depth = 0;
  rc.trees.typeroots.clear();
  rc.trees.famroots.clear();
  rc.evidence.clear();
  rc.names.clear();
  if (!loadcharclasses(rc.settings, rc.log, pressclassfile(rc, lists))) rc.control.stoprun = true;
  // Said only for a set's class file, so that a run's log and results file are as they were
  // without one.
  if (!rc.control.stoprun && rc.control.classsource == TClassSource::kSet)
    writeprogress(rc.log, TMessageKind::kProgress,
                  "  Class file: " + common::shownname(rc.control.classfile) + " (the list set's)",
                  "", 0);
}

void closetempfiles(TNodeStore& store, TRunFiles& files) {
  if (store.closetreefile()) {
    const std::string path = common::workpath(kTreeFileName);
    common::removeifexists(path);
    common::keeponstop(path);
  }
  if (files.tempfile) {
    auto file = std::move(files.tempfile);
    const std::string path = common::workpath(kTempFileName);
    common::removeifexists(path);
    common::keeponstop(path);
    file->close();
  }
}

namespace {

// Why the input at path is left out: a binary file, a document that cannot be read, or a
// document whose text cannot be written; empty when it is read (a document by its text).
std::string takeinput(common::TTextIntake& intake, const std::string& path) {
  try {
    intake.take(path);
    return "";
  } catch (const common::TDocumentError& refused) {
    return refused.what();
  } catch (const common::IoError& failed) {
    return failed.reason();
  }
}

// Why a text that is read is left out all the same: it holds no word (empty, digits only), so
// that it would be a text of no tokens in every figure; empty when it holds one. Told only once
// the character classes are loaded.
std::string wordless(const TRunContext& rc, const std::string& path) {
  if (rc.control.stoprun) return "";
  try {
    // A document still being extracted is read through its feed: its first word may come later
    // than what is written yet.
    return holdsaword(rc.control.intake.textpath(path), rc.settings.charclasses,
                      rc.control.intake.feed(path))
               ? ""
               : "no words";
  } catch (const common::TDocumentError& refused) {
    return refused.what();
  } catch (const common::IoError& failed) {
    return failed.reason();
  }
}

}  // namespace

std::vector<std::string> checkinputfiles(TRunContext& rc, const TPress& press) {
  const std::vector<std::string>& lines = press.texts;
  if (lines.empty()) {
    nofiles(rc);
    return {};
  }
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    const std::string problem = common::inputproblem(line);
    if (problem == std::strerror(ENOENT) || problem == std::strerror(EISDIR))
      skipinput(rc.control, rc.log, line, problem, common::shownname(line) + " not found");
    else if (!problem.empty())
      skipinput(rc.control, rc.log, line, problem,
                common::shownname(line) + " cannot be read: " + problem);
    else if (line == rc.settings.resultsname || common::samefile(line, rc.settings.resultsname))
      skipinput(rc.control, rc.log, line, "same as results file",
                common::shownname(line) + " same as results file");
    else if (const std::string refused = takeinput(rc.control.intake, line); !refused.empty())
      skipinput(rc.control, rc.log, line, refused,
                common::shownname(line) + " cannot be read: " + refused);
    else if (const std::string none = wordless(rc, line); none == "no words")
      skipinput(rc.control, rc.log, line, none, "no words in " + common::shownname(line));
    else if (!none.empty())
      skipinput(rc.control, rc.log, line, none,
                common::shownname(line) + " cannot be read: " + none);
    else
      kept.push_back(line);
  }
  // Each text left out has been told; the box says what follows from them.
  if (kept.empty() && !lines.empty()) {
    rc.screen.inform(kNoTextLeft);
    stopwith(rc.control, rc.log, kNoTextLeft);
  } else if (kept.empty()) {
    nofiles(rc);
  }
  return kept;
}

void noteinputs(TRunContext& rc, const TPress& press) {
  rc.control.inputs.clear();
  for (const std::string& line : press.texts) rc.control.inputs.add(line);
  for (int k = 1; k <= listcount(press.lists); ++k)
    if (rc.options.optanybase || issupplement(press.lists, k))
      if (auto found = findbasefile(press.lists, k)) rc.control.inputs.add(*found);
  if (rc.options.optstoplist) rc.control.inputs.add(rc.settings.stoplist);
  rc.control.inputs.add(pressclassfile(rc, press.lists));
}

namespace {

std::vector<TOutput> pressoutputs(const TRunContext& rc, const TPress& press) {
  using TWhat = TOutput::TWhat;
  const std::vector<std::string>& texts = press.texts;
  std::vector<TOutput> outputs;
  if (!rc.options.optbatch && !press.noresults && !rc.settings.resultsname.empty() &&
      rc.settings.resultsname != "-")
    outputs.push_back({TWhat::kResults, "the results file", rc.settings.resultsname, ""});
  if (rc.options.optbatch)
    for (const std::string& text : texts)
      outputs.push_back({TWhat::kBatchResults, "the results file of " + common::shownname(text),
                         batchresultsname(press, text), text});
  for (const TReportName& report : press.reports) {
    if (report.path.empty() || report.path == "-") continue;
    if (!rc.options.optbatch || !report.perrun) {
      outputs.push_back({TWhat::kReport, report.kind, report.path, ""});
      continue;
    }
    for (const std::string& text : texts)
      outputs.push_back({TWhat::kReport, report.kind, batchexportname(report.path, text), text});
  }
  if (rc.options.optmarktexts)
    for (const std::string& text : texts)
      outputs.push_back({TWhat::kMarked, "the marked copy of " + common::shownname(text),
                         common::changeextension(text, ".mrk"), text});
  return outputs;
}

}  // namespace

void checkoutputs(TRunContext& rc, const TPress& press) {
  using TWhat = TOutput::TWhat;
  const std::vector<TOutput> outputs = pressoutputs(rc, press);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const TOutput& output = outputs[i];
    const std::string shown = common::shownname(output.path);
    const bool read = rc.control.readsfile(output.path);
    // Another output under the same name. A report is told against the other outputs and the
    // reports before it, a marked copy against the results files and the marked copies of the
    // texts before it (a.txt and a.doc share a.mrk); the other outputs of two texts of a batch
    // are the run's own business (the later text left out, see openresults).
    auto compared = [&](std::size_t j) {
      const TWhat what = outputs[j].what;
      if (output.what == TWhat::kMarked && what == TWhat::kMarked)
        return j < i && output.text != outputs[j].text &&
               !common::samefile(output.text, outputs[j].text);
      if (rc.options.optbatch && !output.text.empty() && !outputs[j].text.empty() &&
          output.text != outputs[j].text)
        return false;
      if (output.what == TWhat::kReport) return what != TWhat::kReport || j < i;
      if (output.what == TWhat::kMarked)
        return what == TWhat::kResults || what == TWhat::kBatchResults;
      return false;
    };
    const TOutput* other = nullptr;
    for (std::size_t j = 0; j < outputs.size() && other == nullptr; ++j)
      if (j != i && compared(j) && common::samedestination(output.path, outputs[j].path))
        other = &outputs[j];
    // Under the class file's name an output would be read as the class file by every later run.
    if (!read && (common::isnamenocasein(output.path, press.lists.progdir, kClassFileName) ||
                  (!press.lists.classdir.empty() &&
                   common::isnamenocasein(output.path, press.lists.classdir, kClassFileName)))) {
      stopwith(rc.control, rc.log,
               "Output " + shown + " would be the class file " + kClassFileName +
                   " of the start-up folder, cannot run");
      continue;
    }
    // A name of the programs' own staging files or journal would be taken for a leftover.
    if (common::isworkingname(output.path)) {
      stopwith(rc.control, rc.log,
               "Output " + shown + " has a name kept for the programs' own working files, " +
                   "cannot run");
      continue;
    }
    switch (output.what) {
      case TWhat::kReport:
        if (read)
          stopwith(rc.control, rc.log,
                   "The " + output.kind + " " + shown + " is a file the run reads, cannot run");
        else if (other != nullptr)
          stopwith(rc.control, rc.log,
                   "The " + output.kind + " " + shown + " is also " + outputname(*other) +
                       ", cannot run");
        break;
      case TWhat::kMarked:
        // A text that would be its own marked copy is told when it comes to be marked.
        if (output.path == output.text || common::samefile(output.path, output.text)) break;
        if (!read && other == nullptr) break;
        writeprogress(
            rc.log, TMessageKind::kError,
            "File " + shown +
                (read ? " is a file the run reads, " : " is also " + outputname(*other) + ", ") +
                common::shownname(output.text) + " not marked",
            "ERROR", 0);
        rc.control.unmarked.push_back(output.text);
        rc.control.failed = true;
        break;
      case TWhat::kResults:
        if (read)
          stopwith(rc.control, rc.log,
                   "Results file " + shown + " is a file the run reads, cannot run");
        break;
      case TWhat::kBatchResults:  // openresults leaves such a text out when it comes
        break;
    }
  }
  if (rc.control.stoprun) return;
  // What killed commands left where this run writes.
  std::vector<std::string> folders;
  for (const TOutput& output : outputs) {
    const std::string folder = common::folderpart(output.path);
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
    folders.push_back(folder);
    for (const std::string& removed : common::removestalestaging(folder))
      writeprogress(rc.log, TMessageKind::kProgress, common::removedleftovermessage(removed), "",
                    0);
  }
}

bool nextinputfile(const TPress& press, std::string& name, int& index) {
  name.clear();
  const std::vector<std::string>& lines = press.texts;
  if (index < 0 || static_cast<std::size_t>(index) >= lines.size()) return false;
  name = lines[static_cast<std::size_t>(index)];
  ++index;
  return true;
}

bool openresults(TRunContext& rc, const TPress& press) {
  if (rc.options.optbatch) {
    const std::string& input = press.texts.at(static_cast<std::size_t>(rc.control.fileindex - 1));
    const std::string name = batchresultsname(press, input);
    const auto& written = rc.files.written;
    // On the command line a text never silently replaces the results of an earlier one; the
    // window lets it, as it always has.
    if (press.askbatchreplace && std::find(written.begin(), written.end(), name) != written.end()) {
      skipinput(rc.control, rc.log, input,
                "its results file " + common::shownname(name) + " is an earlier text's",
                common::shownname(input) + " has the results file of an earlier text, " +
                    common::shownname(name) + ", skipped");
      return false;
    }
    if (press.askbatchreplace && press.batchreports)
      for (const std::string& report : press.batchreports(input))
        if (std::find(written.begin(), written.end(), report) != written.end()) {
          skipinput(rc.control, rc.log, input,
                    "its report " + common::shownname(report) + " is an earlier text's",
                    common::shownname(input) + " has the report of an earlier text, " +
                        common::shownname(report) + ", skipped");
          return false;
        }
    // Never asked: a file the run reads is not replaced, whatever the answer.
    if (rc.control.readsfile(name)) {
      skipinput(rc.control, rc.log, input,
                "its results file " + common::shownname(name) + " is a file the run reads",
                common::shownname(input) + " has the results file " + common::shownname(name) +
                    ", which the run reads, skipped");
      return false;
    }
    if (press.askbatchreplace && common::fileexists(name) &&
        !rc.screen.confirm("File " + common::shownname(name) + " exists. Overwrite?",
                           TButtons::kOkCancel)) {
      skipinput(rc.control, rc.log, input,
                "its results file " + common::shownname(name) + " is kept",
                common::shownname(name) + " exists and is kept, " + common::shownname(input) +
                    " skipped");
      return false;
    }
    rc.settings.resultsname = name;
    rc.screen.showresultsname(rc.settings.resultsname);
  }
  if (press.noresults) {
    // The log and the results go nowhere; the reports are written from the profile.
    if (!rc.files.resultsfile)
      rc.files.resultsfile = common::openstaged(
          "/dev/null", {.encoding = common::TEncoding::kWindows1252}, rc.files.resultsplace);
    return true;
  }
  if (rc.settings.resultsname.empty()) {
    rc.screen.inform("No save file selected, cannot run");
    stopwith(rc.control, rc.log, "Save File not set, cannot run");
    return false;
  }
  if (!rc.files.resultsfile && rc.control.readsfile(rc.settings.resultsname)) {
    stopwith(rc.control, rc.log,
             "Results file " + common::shownname(rc.settings.resultsname) +
                 " is a file the run reads, cannot run");
    return false;
  }
  if (!rc.files.resultsfile)
    openresultsfile(rc.settings, rc.files,
                    common::resultsencoding(press.resultsencoding, readsunicode(rc, press)));
  return true;
}

bool readsunicode(const TRunContext& rc, const TPress& press) {
  std::vector<std::string> texts = press.texts;
  if (rc.options.optbatch) {
    const auto at = static_cast<std::size_t>(rc.control.fileindex - 1);
    texts = at < texts.size() ? std::vector<std::string>{texts[at]} : std::vector<std::string>{};
  }
  if (rc.options.optanybase)
    for (int k = 1; k <= listcount(press.lists); ++k)
      if (listswitchedon(rc.options, k))
        if (auto found = findbasefile(press.lists, k)) texts.push_back(*found);
  return std::any_of(texts.begin(), texts.end(), [&rc](const std::string& path) {
    return common::isunicode(common::fileencoding(rc.control.intake.textpath(path)));
  });
}

}  // namespace kestrom
