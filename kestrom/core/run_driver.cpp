// The run driver.
#include "kestrom/core/run_driver.h"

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
#include "kestrom/core/base_lists.h"
#include "kestrom/core/base_update.h"
#include "kestrom/core/profile.h"
#include "kestrom/core/progress.h"
#include "kestrom/core/report.h"
#include "kestrom/core/results_name.h"
#include "kestrom/core/scanner.h"
#include "kestrom/core/sorting.h"
#include "kestrom/core/stop_list.h"
#include "kestrom/core/text_marking.h"

namespace kestrom {

namespace {

void stopwith(TRunContext& rc, const std::string& message) {
  writeprogress(rc, message, "ERROR", 0);
  rc.control.stoprun = true;
}

void nofiles(TRunContext& rc) {
  rc.screen.inform("No files selected for processing, cannot run");
  stopwith(rc, "No Files selected for processing cannot run");
}

// Closes every file of a command that an I/O failure or exhausted memory ended, so the next command
// starts anew.
void abandonrun(TRunContext& rc) {
  discardresults(rc);
  try {
    closetempfiles(rc);
  } catch (const common::IoError&) {
  }
  rc.store.releaseblocks();
}

// The store's fatal error ends the program: its line goes to the log and ends the results file,
// which is put in place for a look at what went wrong, as are the temporary files.
void endwithfault(TRunContext& rc, const TFatalStoreError& fault) {
  writeprogress(rc, fault.what(), "ERROR", 0);
  try {
    commitresults(rc);
  } catch (const common::IoError&) {
  }
}

// Holds an exclusive lock on the working folder while a run uses its fixed-name temporary files
// there, so that a second run in the same folder (another window or command line) is refused
// instead of sharing them. Where the file system cannot lock, the run goes on unlocked.
class TFolderLock {
 public:
  TFolderLock() = default;
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;
  ~TFolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  // False when another process holds the lock.
  bool take() {
    fd_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    const bool held = errno == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
    return !held;
  }

 private:
  int fd_ = -1;
};

void refusebusyfolder(TRunContext& rc) {
  const std::string message = "Another kestrom run is using the folder " +
                              common::shownname(common::currentdir()) + " (" + kTempFileName +
                              ", " + kTreeFileName + "), cannot run";
  rc.screen.inform(message);
  stopwith(rc, message);
}

void skipinput(TRunContext& rc, const std::string& name, const std::string& reason,
               const std::string& logline) {
  // Recorded before it is logged, so a screen that sees the line finds the reason.
  rc.control.skipped.push_back({name, reason});
  writeprogress(rc, logline, "ERROR", 0);
}

// The results file of a batch run's current text: named by batchname, in the batch folder when
// one is set.
std::string batchresultsname(const TRunContext& rc, const std::string& input) {
  const std::string name = batchname(input);
  if (rc.settings.batchfolder.empty()) return name;
  std::string folder = rc.settings.batchfolder;
  if (folder.back() != '/') folder += '/';
  return folder + name.substr(common::folderpart(name).size());
}

// The marking of a batch run covers the file of this run only: the store holds its words alone.
std::vector<std::string> filestomark(const TRunContext& rc) {
  std::vector<std::string> lines = rc.screen.inputlines();
  if (rc.options.optbatch) {
    const auto at = static_cast<std::size_t>(rc.control.fileindex - 1);
    return at < lines.size() ? std::vector<std::string>{lines[at]} : std::vector<std::string>{};
  }
  return lines;
}

void runfiles(TRunContext& rc, TFolderLock& lock) {
  rc.control.starttime = clockseconds();
  rc.control.fileindex = 0;
  rc.control.stoprun = false;
  rc.control.skipped.clear();
  rc.control.failed = false;
  rc.files.written.clear();
  if (!lock.take()) {
    // The other run's temporary files are left alone.
    refusebusyfolder(rc);
    return;
  }
  startrun(rc);
  checkinputfiles(rc);
  noteinputs(rc);
  if (!rc.control.stoprun && !rc.options.optbatch &&
      rc.screen.inputlines().size() > static_cast<std::size_t>(kMaxCombinedFiles))
    stopwith(rc, "A combined run takes at most " + std::to_string(kMaxCombinedFiles) +
                     " input files; tick BatchFiles or choose fewer files, cannot run");
  if (rc.control.stoprun) {
    // Nothing is left behind in the user's directory by a command that could not run.
    closetempfiles(rc);
    return;
  }
  std::string name;
  while (nextinputfile(rc, name, rc.control.fileindex)) {
    if (!openresults(rc)) {
      // A batch text whose results file is kept is left out; the others go on.
      if (rc.control.stoprun || !rc.options.optbatch) break;
      continue;
    }
    scanfile(rc, name);
    // A count that cannot go higher stops the run; no results are written for it.
    if (rc.control.stoprun) break;
    if (rc.options.optbatch) {
      endrun(rc);
      if (rc.control.stoprun) break;
      closetempfiles(rc);
      startrun(rc);
      if (rc.control.stoprun) break;
    }
  }
  if (!rc.control.stoprun && !rc.options.optbatch) endrun(rc);
  // A run stopped before its results were complete leaves an earlier results file as it was.
  discardresults(rc);
  closetempfiles(rc);
}

}  // namespace

void Process_filesClick(TRunContext& rc) {
  // Held until the handlers below have removed the temporary files.
  TFolderLock lock;
  try {
    runfiles(rc, lock);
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
}

void endrun(TRunContext& rc) {
  if (rc.options.optanybase) readbaselists(rc);
  // A family count that cannot go higher stops the run before anything is written or updated.
  if (rc.control.stoprun) return;
  // Before the sort, which renumbers the nodes the evidence is kept by.
  findpropernouns(rc);
  if (rc.options.optupdate) updatebaselists(rc);
  if (rc.options.optmarktexts) marktexts(rc, filestomark(rc));
  if (rc.options.optsortrange)
    sortstore(rc, comparerange);
  else if (rc.options.optsortfreq)
    sortstore(rc, comparefreq);
  writeresultshead(rc);
  if (rc.options.optstoplist) processstopwords(rc);
  const TProfile profile = computeprofile(rc);
  writeresults(rc, profile);
  for (const TProfileWriter& write : rc.settings.profilewriters) write(rc, profile);
  rc.store.releaseblocks();
}

void takeoptions(TRunContext& rc) {
  const Screen& s = rc.screen;
  rc.options.optbase1 = s.option(TOption::kBasewrd1On);
  rc.options.optbase2 = s.option(TOption::kBasewrd2On);
  rc.options.optbase3 = s.option(TOption::kBasewrd3On);
  rc.options.optanybase = rc.options.optbase1 || rc.options.optbase2 || rc.options.optbase3;
  rc.options.optothers = s.option(TOption::kListOthers);
  rc.options.optwritenumbers = s.option(TOption::kWriteNumbers);
  rc.options.optmarktexts = s.option(TOption::kMarkTexts);
  rc.options.optoverwrite = s.option(TOption::kOverwriteMarkedTexts);
  rc.options.optupdate = s.option(TOption::kUpdateBaseWords);
  rc.options.optzerobase = s.option(TOption::kZeroBaseWords);
  rc.options.optforms = s.option(TOption::kForms);
  rc.options.optbatch = s.option(TOption::kBatchFiles);
  rc.options.optstoplist = s.option(TOption::kUseStopList);
  rc.options.optsortalpha = s.option(TOption::kSortByAlpha);
  rc.options.optsortfreq = s.option(TOption::kSortByFreq);
  rc.options.optsortrange = s.option(TOption::kSortByRange);
}

void startrun(TRunContext& rc) {
  rc.control.stoprun = false;
  takeoptions(rc);
  if (rc.settings.basefilecount < 1 || rc.settings.basefilecount > kMaxBaseLists) {
    stopwith(rc, "Number of Baseword Files must be 1 to " + std::to_string(kMaxBaseLists) +
                     ", not " + std::to_string(rc.settings.basefilecount) + ", cannot run");
    return;
  }
  if (rc.options.optanybase) {
    for (int k = 1; k <= rc.settings.basefilecount; ++k) {
      if (const auto found = findbasefile(rc, k)) {
        // A FIFO or device (such as /dev/zero) would hang or exhaust memory when read.
        const std::string problem = listswitchedon(rc, k) ? common::inputproblem(*found) : "";
        if (!problem.empty())
          stopwith(rc, common::shownname(*found) + " cannot be read: " + problem + ", cannot run");
        continue;
      }
      if (!fixbasename(rc, rc.settings.progdir, basewrdname(k))) continue;
      stopwith(rc, common::shownname(rc.settings.progdir) + basewrdname(k) + ".txt" +
                       " not found, cannot run");
    }
    if (rc.control.stoprun) return;
  }
  if (listcount(rc.settings) > kMaxBaseLists) {
    stopwith(rc, "The numbered and supplementary lists must be at most " +
                     std::to_string(kMaxBaseLists) + " together, not " +
                     std::to_string(listcount(rc.settings)) + ", cannot run");
    return;
  }
  for (const std::string& path : rc.settings.supplements) {
    const std::string problem = common::inputproblem(path);
    if (!problem.empty())
      stopwith(rc, "Supplementary list " + common::shownname(path) + " cannot be read: " + problem +
                       ", cannot run");
  }
  if (rc.control.stoprun) return;
  if (rc.files.tempfile) rc.files.tempfile->close();
  rc.files.tempfile.reset();
  rc.files.tempfile =
      std::make_unique<common::TextWriter>(kTempFileName, common::openworkfile(kTempFileName));
  rc.store.reset(kTreeFileName);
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
  if (!loadcharclasses(rc)) rc.control.stoprun = true;
}

void closetempfiles(TRunContext& rc) {
  if (rc.store.closetreefile()) common::removeifexists(kTreeFileName);
  if (rc.files.tempfile) {
    auto file = std::move(rc.files.tempfile);
    common::removeifexists(kTempFileName);
    file->close();
  }
}

void checkinputfiles(TRunContext& rc) {
  std::vector<std::string> lines = rc.screen.inputlines();
  if (lines.empty()) {
    nofiles(rc);
    return;
  }
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    const std::string problem = common::inputproblem(line);
    if (problem == std::strerror(ENOENT) || problem == std::strerror(EISDIR))
      skipinput(rc, line, problem, common::shownname(line) + " not found");
    else if (!problem.empty())
      skipinput(rc, line, problem, common::shownname(line) + " cannot be read: " + problem);
    else if (line == rc.settings.resultsname || common::samefile(line, rc.settings.resultsname))
      skipinput(rc, line, "same as results file",
                common::shownname(line) + " same as results file");
    else
      kept.push_back(line);
  }
  if (kept.size() != lines.size()) rc.screen.setinputlines(kept);
  if (kept.empty()) nofiles(rc);
}

bool readsfile(const TRunContext& rc, const std::string& path) {
  return rc.control.inputs.contains(path);
}

void noteinputs(TRunContext& rc) {
  rc.control.inputs.clear();
  for (const std::string& line : rc.screen.inputlines()) rc.control.inputs.add(line);
  if (rc.options.optanybase)
    for (int k = 1; k <= listcount(rc.settings); ++k)
      if (auto found = findbasefile(rc, k)) rc.control.inputs.add(*found);
}

bool nextinputfile(TRunContext& rc, std::string& name, int& index) {
  name.clear();
  std::vector<std::string> lines = rc.screen.inputlines();
  if (index < 0 || static_cast<std::size_t>(index) >= lines.size()) return false;
  name = lines[static_cast<std::size_t>(index)];
  ++index;
  return true;
}

bool openresults(TRunContext& rc) {
  if (rc.options.optbatch) {
    std::vector<std::string> lines = rc.screen.inputlines();
    const std::string& input = lines.at(static_cast<std::size_t>(rc.control.fileindex - 1));
    const std::string name = batchresultsname(rc, input);
    const auto& written = rc.files.written;
    // On the command line a text never silently replaces the results of an earlier one; the
    // window lets it, as it always has.
    if (rc.settings.askbatchreplace &&
        std::find(written.begin(), written.end(), name) != written.end()) {
      skipinput(rc, input, "its results file " + common::shownname(name) + " is an earlier text's",
                common::shownname(input) + " has the results file of an earlier text, " +
                    common::shownname(name) + ", skipped");
      return false;
    }
    // Never asked: a file the run reads is not replaced, whatever the answer.
    if (readsfile(rc, name)) {
      skipinput(rc, input,
                "its results file " + common::shownname(name) + " is a file the run reads",
                common::shownname(input) + " has the results file " + common::shownname(name) +
                    ", which the run reads, skipped");
      return false;
    }
    if (rc.settings.askbatchreplace && common::fileexists(name) &&
        !rc.screen.confirm("File " + common::shownname(name) + " exists. Overwrite?", true)) {
      skipinput(rc, input, "its results file " + common::shownname(name) + " is kept",
                common::shownname(name) + " exists and is kept, " + common::shownname(input) +
                    " skipped");
      return false;
    }
    rc.settings.resultsname = name;
    rc.screen.showresultsname(rc.settings.resultsname);
  }
  if (rc.settings.resultsname.empty()) {
    rc.screen.inform("No save file selected, cannot run");
    stopwith(rc, "Save File not set, cannot run");
    return false;
  }
  if (!rc.files.resultsfile && readsfile(rc, rc.settings.resultsname)) {
    stopwith(rc, "Results file " + common::shownname(rc.settings.resultsname) +
                     " is a file the run reads, cannot run");
    return false;
  }
  if (!rc.files.resultsfile)
    openresultsfile(rc, common::resultsencoding(rc.settings.resultsencoding, readsunicode(rc)));
  return true;
}

bool readsunicode(const TRunContext& rc) {
  std::vector<std::string> texts = rc.screen.inputlines();
  if (rc.options.optbatch) {
    const auto at = static_cast<std::size_t>(rc.control.fileindex - 1);
    texts = at < texts.size() ? std::vector<std::string>{texts[at]} : std::vector<std::string>{};
  }
  if (rc.options.optanybase)
    for (int k = 1; k <= listcount(rc.settings); ++k)
      if (listswitchedon(rc, k))
        if (auto found = findbasefile(rc, k)) texts.push_back(*found);
  return std::any_of(texts.begin(), texts.end(), [](const std::string& path) {
    return common::isunicode(common::fileencoding(path));
  });
}

}  // namespace kestrom
