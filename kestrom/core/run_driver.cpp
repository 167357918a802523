// The run driver.
#include "kestrom/core/run_driver.h"

#include <algorithm>

#include "common/encoding.h"
#include "common/filenames.h"
#include "kestrom/core/base_lists.h"
#include "kestrom/core/progress.h"
#include "kestrom/core/report.h"
#include "kestrom/core/results_name.h"
#include "kestrom/core/scanner.h"

namespace kestrom {

namespace {

void stopwith(TRunContext& rc, const std::string& message) {
  writeprogress(rc, message, "ERROR", 0);
  rc.stoprun = true;
}

void nofiles(TRunContext& rc) {
  rc.screen.inform("No files selected for processing, cannot run");
  stopwith(rc, "No Files selected for processing cannot run");
}

// Closes every file of a command that an I/O failure ended, so the next command starts anew.
void abandonrun(TRunContext& rc) {
  if (rc.resultsfile) {
    try {
      rc.resultsfile->close();
    } catch (const common::IoError&) {
    }
  }
  rc.resultsopen = false;
  try {
    closetempfiles(rc);
  } catch (const common::IoError&) {
  }
  rc.store.releaseblocks();
}

// The store's fatal error ends the program: its line goes to the log and ends the results file,
// which is closed; the temporary files stay for a look at what went wrong.
void endwithfault(TRunContext& rc, const TFatalStoreError& fault) {
  writeprogress(rc, fault.what(), "ERROR", 0);
  if (rc.resultsopen) {
    rc.resultsopen = false;
    try {
      rc.resultsfile->close();
    } catch (const common::IoError&) {
    }
  }
}

void runfiles(TRunContext& rc) {
  rc.starttime = clockseconds();
  rc.fileindex = 0;
  rc.stoprun = false;
  startrun(rc);
  checkinputfiles(rc);
  if (!rc.stoprun && !rc.screen.option(TOption::kBatchFiles) &&
      rc.screen.inputlines().size() > static_cast<std::size_t>(kMaxCombinedFiles))
    stopwith(rc, "A combined run takes at most " + std::to_string(kMaxCombinedFiles) +
                     " input files; tick BatchFiles or choose fewer files, cannot run");
  if (rc.stoprun) {
    // Nothing is left behind in the user's directory by a command that could not run.
    closetempfiles(rc);
    return;
  }
  std::string name;
  while (nextinputfile(rc, name, rc.fileindex) && openresults(rc)) {
    scanfile(rc, name);
    if (rc.screen.option(TOption::kBatchFiles)) {
      writeresults(rc);
      closetempfiles(rc);
      startrun(rc);
      if (rc.stoprun) break;
    }
  }
  if (!rc.stoprun && !rc.screen.option(TOption::kBatchFiles)) writeresults(rc);
  closetempfiles(rc);
}

}  // namespace

void Process_filesClick(TRunContext& rc) {
  try {
    runfiles(rc);
  } catch (const common::IoError&) {
    abandonrun(rc);
    throw;
  } catch (const TFatalStoreError& fault) {
    endwithfault(rc, fault);
    throw;
  }
}

void takeoptions(TRunContext& rc) {
  const Screen& s = rc.screen;
  rc.optbase1 = s.option(TOption::kBasewrd1On);
  rc.optbase2 = s.option(TOption::kBasewrd2On);
  rc.optbase3 = s.option(TOption::kBasewrd3On);
  rc.optanybase = rc.optbase1 || rc.optbase2 || rc.optbase3;
  rc.optothers = s.option(TOption::kListOthers);
  rc.optwritenumbers = s.option(TOption::kWriteNumbers);
  rc.optmarktexts = s.option(TOption::kMarkTexts);
  rc.optoverwrite = s.option(TOption::kOverwriteMarkedTexts);
  rc.optupdate = s.option(TOption::kUpdateBaseWords);
  rc.optzerobase = s.option(TOption::kZeroBaseWords);
}

void startrun(TRunContext& rc) {
  rc.stoprun = false;
  takeoptions(rc);
  if (rc.basefilecount < 1 || rc.basefilecount > kMaxBaseLists) {
    stopwith(rc, "Number of Baseword Files must be 1 to " + std::to_string(kMaxBaseLists) +
                     ", not " + std::to_string(rc.basefilecount) + ", cannot run");
    return;
  }
  if (rc.optanybase) {
    for (int k = 1; k <= rc.basefilecount; ++k) {
      if (findbasefile(rc, k) || !fixbasename(rc, rc.progdir, basewrdname(k))) continue;
      stopwith(rc,
               common::shownname(rc.progdir) + basewrdname(k) + ".txt" + " not found, cannot run");
    }
    if (rc.stoprun) return;
  }
  if (rc.tempopen) rc.tempfile->close();
  rc.tempopen = false;
  rc.tempfile = std::make_unique<common::TextWriter>(kTempFileName);
  rc.tempopen = true;
  rc.store.reset(kTreeFileName);
  rc.typegrew = rc.famgrew = false;
  for (auto* counters :
       {&rc.listtypes, &rc.listfams, &rc.listmembers, &rc.listheads, &rc.listtokens})
    counters->fill(0);
  rc.othertokens = rc.othertypes = rc.basetypes = rc.totaltokens = rc.totalfams = 0;
  rc.newtypes = rc.depth = 0;
  rc.typeroots.clear();
  rc.famroots.clear();
  rc.typesbyrange.fill(0);
  rc.famsbyrange.fill(0);
  loadcharclasses(rc);
}

void closetempfiles(TRunContext& rc) {
  if (rc.store.closetreefile()) common::removeifexists(kTreeFileName);
  if (rc.tempopen) {
    rc.tempopen = false;
    auto file = std::move(rc.tempfile);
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
    if (!common::fileexists(line))
      writeprogress(rc, common::shownname(line) + " not found", "ERROR", 0);
    else if (line == rc.resultsname)
      writeprogress(rc, common::shownname(line) + " same as results file", "ERROR", 0);
    else
      kept.push_back(line);
  }
  if (kept.size() != lines.size()) rc.screen.setinputlines(kept);
  if (kept.empty()) nofiles(rc);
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
  if (rc.screen.option(TOption::kBatchFiles)) {
    std::vector<std::string> lines = rc.screen.inputlines();
    rc.resultsname = batchname(lines.at(static_cast<std::size_t>(rc.fileindex - 1)));
    rc.screen.showresultsname(rc.resultsname);
  }
  if (rc.resultsname.empty()) {
    rc.screen.inform("No save file selected, cannot run");
    stopwith(rc, "Save File not set, cannot run");
    return false;
  }
  if (!rc.resultsopen) {
    rc.resultsfile = std::make_unique<common::TextWriter>(
        rc.resultsname, false, common::resultsencoding(rc.resultsencoding, readsunicode(rc)));
    rc.resultsopen = true;
  }
  return true;
}

bool readsunicode(const TRunContext& rc) {
  std::vector<std::string> texts = rc.screen.inputlines();
  if (rc.screen.option(TOption::kBatchFiles)) {
    const auto at = static_cast<std::size_t>(rc.fileindex - 1);
    texts = at < texts.size() ? std::vector<std::string>{texts[at]} : std::vector<std::string>{};
  }
  if (rc.optanybase)
    for (int k = 1; k <= rc.basefilecount; ++k)
      if (listswitchedon(rc, k))
        if (auto found = findbasefile(rc, k)) texts.push_back(*found);
  return std::any_of(texts.begin(), texts.end(), [](const std::string& path) {
    return common::isunicode(common::fileencoding(path));
  });
}

}  // namespace kestrom
