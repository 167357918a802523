// A press run from a front end's request.
#include "words/core/run_request.h"

#include <new>

#include "common/filenames.h"
#include "common/staged_file.h"
#include "common/textfile.h"
#include "words/core/counting_run.h"
#include "words/core/input_files.h"
#include "words/core/json_report.h"
#include "words/core/results_name.h"
#include "words/core/version.h"

namespace words {

namespace {

TRunOutcome failed(TRunFailure failure, std::string error) {
  TRunOutcome outcome;
  outcome.failure = failure;
  outcome.error = std::move(error);
  return outcome;
}

}  // namespace

TRunOutcome runrequest(TRunContext& rc, const TRunRequest& request) {
  if (!request.progdir.empty())
    rc.progdir = request.progdir.back() == '/' ? request.progdir : request.progdir + "/";
  rc.resultsencoding = request.encoding;
  for (const std::string& name : request.texts) addinputfile(rc, name);
  rc.noresults = request.noresults;
  if (rc.noresults) {
    rc.resultsname = "/dev/null";
    rc.resultsnameasgiven = true;
  }

  // The results file as the run will name it: -o FILE exactly, else File > Save's name with the
  // extension of the layout asked for.
  const std::string results = rc.noresults              ? std::string()
                              : !request.output.empty() ? request.output
                              : rc.resultsnameasgiven || rc.resultsname.empty()
                                  ? rc.resultsname
                                  : resultsextension(rc.resultsname, request.lists.csv);
  // Looked up once: the lookup reads the whole folder when the name differs in case.
  const std::string classfile = common::resolvenocase(rc.progdir, kClassFileName);
  // Replaced or made, the class file would end every later run in the folder.
  if (!results.empty() && (results == classfile || common::samefile(results, classfile) ||
                           common::isnamenocasein(results, rc.progdir, kClassFileName)))
    return failed(TRunFailure::kResultsTarget,
                  "cannot write " + common::shownname(results) + ": it is the class file");
  // A name of the programs' own staging files would be taken for a leftover.
  for (const std::string* output : {&results, &request.json})
    if (common::isworkingname(*output))
      return failed(output == &results ? TRunFailure::kResultsTarget : TRunFailure::kJsonTarget,
                    "cannot write " + common::shownname(*output) +
                        ": the name is kept for the programs' own working files");
  if (!request.json.empty()) {
    try {
      checkjsontarget(request.json, rc.inputfiles, classfile, results);
    } catch (const common::IoError& e) {
      return failed(TRunFailure::kJsonTarget, std::string("cannot write ") + e.what());
    }
  }
  // A kept results file ends the press before anything is done.
  const bool keep = request.existing == common::TExisting::kKeep && request.output != "-" &&
                    common::fileexists(request.output);
  if (!request.output.empty() && !rc.noresults &&
      (keep ||
       !nameresultsfile(rc, request.output,
                        request.existing == common::TExisting::kAsk && request.output != "-")))
    return failed(TRunFailure::kKept,
                  "kept " + common::shownname(request.output) + "; nothing written");

  TRunOutcome outcome;
  try {
    const bool done = countwords(rc, request.lists);
    outcome.skipped = rc.skippedfiles;
    if (!done) {
      outcome.failure = TRunFailure::kStopped;
      return outcome;
    }
    if (!rc.noresults) {
      outcome.written.push_back(rc.resultsname);
      rc.screen.filewritten(rc.resultsname);
    }
    if (!request.json.empty()) {
      savejson(rc, kVersion, request.json);
      outcome.written.push_back(request.json);
      rc.screen.filewritten(request.json);
    }
  } catch (const common::IoError& e) {
    outcome.failure = TRunFailure::kIo;
    outcome.error = e.what();
    outcome.skipped = rc.skippedfiles;
  } catch (const std::bad_alloc&) {
    outcome.failure = TRunFailure::kOutOfMemory;
    outcome.error = "out of memory";
    outcome.skipped = rc.skippedfiles;
  }
  return outcome;
}

}  // namespace words
