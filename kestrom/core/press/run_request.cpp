// A press run from a front end's request.
#include "kestrom/core/press/run_request.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>
#include <sstream>
#include <tuple>

#include "common/filenames.h"
#include "common/textfile.h"
#include "kestrom/core/context/results_name.h"
#include "kestrom/core/lists/stop_list.h"
#include "kestrom/core/press/run_driver.h"
#include "kestrom/core/report/profile.h"
#include "kestrom/core/store/node_store.h"

namespace kestrom {

namespace {

// The options of each run of the press, as the request asks for them; stoplist tells whether a
// stop list was read for it.
TOptions optionsof(const TRunRequest& request, bool stoplist) {
  TOptions options;
  bool* const base[] = {&options.optbase1, &options.optbase2, &options.optbase3};
  for (int k = 1; k <= 3; ++k)
    *base[k - 1] = std::find(request.off.begin(), request.off.end(), k) == request.off.end();
  options.optanybase = options.optbase1 || options.optbase2 || options.optbase3;
  options.optothers = request.others;
  options.optwritenumbers = request.numbers;
  options.optmarktexts = request.mark;
  options.optoverwrite = request.overwrite;
  options.optupdate = request.update;
  options.optzerobase = request.zero;
  options.optforms = request.forms;
  options.optbatch = request.batch;
  options.optstoplist = stoplist;
  options.optsortalpha = request.sort == TSortOrder::kAlpha;
  options.optsortfreq = request.sort == TSortOrder::kFreq;
  options.optsortrange = request.sort == TSortOrder::kRange;
  return options;
}

// Makes folder and its parents; the reason when it cannot be made.
std::optional<std::string> makefolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!error && std::filesystem::is_directory(folder, error)) return std::nullopt;
  return common::shownname(folder) + ": " +
         (error ? error.message() : std::string("Not a directory"));
}

}  // namespace

TRunOutcome runrequest(TRunContext& rc, const TRunRequest& request) {
  TRunOutcome outcome;
  const TExportNames& exports = request.exports;
  TPress press;
  press.texts = request.texts;
  press.lists = {request.listfolder,  request.listcount,  request.supplements,
                 request.detectnames, request.setclasses, request.classdir};
  press.resultsencoding = request.encoding;
  press.askbatchreplace = request.askbatchreplace;

  // The folder of a batch is made first, so that reports may go into it too.
  bool madefolder = false;
  if (request.batch && !request.batchfolder.empty()) {
    madefolder = !common::fileexists(request.batchfolder);
    if (auto failed = makefolder(request.batchfolder)) {
      outcome.errors.push_back(*failed);
      outcome.status = 1;
      outcome.texts = request.texts;
      return outcome;
    }
    press.batchfolder = request.batchfolder;
  }
  // A report that cannot be written stops the command before a text is read.
  std::string problems = checkexports(exports, request.texts);
  if (request.batch && (exports.html == "-" || exports.json == "-" || exports.csv == "-"))
    problems += std::string(problems.empty() ? "" : "\n") +
                "a batch writes a report per text, which standard output (-) cannot hold; "
                "--overview - can";
  if (!problems.empty()) {
    std::istringstream lines(problems);
    for (std::string line; std::getline(lines, line);) outcome.errors.push_back(line);
    outcome.status = 1;
    outcome.texts = request.texts;
    return outcome;
  }
  for (const auto& [kind, name, perrun] : {std::tuple{"HTML report", &exports.html, true},
                                           std::tuple{"JSON report", &exports.json, true},
                                           std::tuple{"CSV report", &exports.csv, true},
                                           std::tuple{"overview", &exports.overview, false}})
    if (!name->empty()) press.reports.push_back({kind, *name, perrun});
  press.reports.insert(press.reports.end(), request.reports.begin(), request.reports.end());
  if (exports.any()) {
    press.batchreports = [exports](const std::string& text) {
      return batchexportnames(exports, text);
    };
    press.profilewriters.push_back(
        [write = exportwriter(exports), exports](TRunContext& run, const TPress& ran,
                                                 const TProfile& profile) {
          write(run, ran, profile);
          for (const std::string* name : {&exports.html, &exports.json, &exports.csv})
            if (!name->empty()) run.files.written.push_back(exportname(run, ran, *name));
        });
  }
  // The overview gathers the texts of every run and is written once they are all done.
  std::optional<TOverview> overview;
  if (!exports.overview.empty()) {
    overview.emplace(exports.overview);
    press.profilewriters.push_back(overview->writer());
    press.presswriters.push_back([&overview, path = exports.overview](TRunContext& run) {
      if (overview->empty()) return;
      overview->write();
      run.files.written.push_back(path);
    });
  }
  // One line per run that says how far the lists reach, the headline figure last.
  std::vector<std::string>& coveragelines = outcome.coveragelines;
  press.profilewriters.push_back(
      [&coveragelines](TRunContext& run, const TPress& ran, const TProfile& profile) {
        std::string line = coveragesummary(profile);
        if (ran.options.optbatch && !ran.texts.empty()) {
          const auto at = static_cast<std::size_t>(run.control.fileindex - 1);
          if (at < ran.texts.size()) line = common::shownname(ran.texts[at]) + ": " + line;
        }
        coveragelines.push_back(line);
      });
  press.profilewriters.insert(press.profilewriters.end(), request.writers.begin(),
                              request.writers.end());

  // The request names the results file itself; a kept file ends the press before anything is
  // done.
  press.noresults = request.noresults && !request.batch;
  const bool keep = request.existing == common::TExisting::kKeep && request.output != "-" &&
                    common::fileexists(request.output);
  if (!request.output.empty() && !request.batch && !press.noresults &&
      (keep ||
       !nameresultsfile(rc.settings, rc.screen, request.output,
                        request.existing == common::TExisting::kAsk && request.output != "-"))) {
    outcome.errors.push_back("kept " + common::shownname(request.output) + "; nothing written");
    outcome.status = 1;
    outcome.texts = request.texts;
    return outcome;
  }

  try {
    if (!request.stopfile.empty()) {
      rc.screen.setoption(TOption::kUseStopList, true);
      takestoplist(rc.settings, rc.log, request.stopfile);
    }
    // A stop list asked for that could not be read stops the run (see startrun).
    press.options = optionsof(request, request.keepstoplist || !request.stopfile.empty());
    outcome.texts = Process_filesClick(rc, std::move(press));
    outcome.status = rc.control.stoprun || !rc.control.skipped.empty() || rc.control.failed;
    outcome.cancelled = rc.control.stoprun && rc.control.cancel;
  } catch (const common::IoError& e) {
    outcome.texts = request.texts;
    outcome.errors.push_back(e.what());
    outcome.status = 1;
    outcome.failure = TRunOutcome::TFailure::kIo;
  } catch (const TFatalStoreError& e) {
    outcome.texts = request.texts;
    outcome.errors.push_back(e.what());
    outcome.status = 1;
    outcome.failure = TRunOutcome::TFailure::kStore;
  } catch (const std::bad_alloc&) {
    outcome.texts = request.texts;
    // A batch folder made for the press goes again when the press put nothing in it.
    if (madefolder) ::rmdir(request.batchfolder.c_str());
    outcome.errors.push_back("out of memory");
    outcome.status = 1;
    outcome.failure = TRunOutcome::TFailure::kMemory;
  }
  return outcome;
}

}  // namespace kestrom
