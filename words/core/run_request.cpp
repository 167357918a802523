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
#include "words/core/word_figures.h"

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
  for (const std::string* output : {&results, &request.json, &request.keyness, &request.table})
    if (common::isworkingname(*output))
      return failed(output == &results ? TRunFailure::kResultsTarget : TRunFailure::kJsonTarget,
                    "cannot write " + common::shownname(*output) +
                        ": the name is kept for the programs' own working files");
  // The reference texts are inputs too: no output may replace one.
  std::vector<std::string> inputs = rc.inputfiles;
  inputs.insert(inputs.end(), request.figures.references.begin(), request.figures.references.end());
  std::vector<const std::string*> outputs;
  for (const std::string* output : {&request.json, &request.keyness, &request.table}) {
    if (output->empty()) continue;
    for (const std::string* earlier : outputs)
      if (*earlier != "-" && common::samedestination(*earlier, *output))
        return failed(TRunFailure::kJsonTarget,
                      "cannot write " + common::shownname(*output) + ": it is named twice");
    try {
      checkjsontarget(*output, inputs, classfile, results);
    } catch (const common::IoError& e) {
      return failed(TRunFailure::kJsonTarget, std::string("cannot write ") + e.what());
    }
    outputs.push_back(output);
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

  // Only what an output needs is gathered: a run without them costs what it did.
  rc.figurechoice = request.figures;
  rc.figurechoice.diversity = request.figures.json;
  rc.figurechoice.pertext = request.figures.json || !request.table.empty();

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
    const auto savetable = [&](const std::string& path, auto&& write) {
      if (path.empty()) return;
      if (path != "-")
        for (const std::string& removed : common::removestalestaging(common::folderpart(path)))
          rc.screen.addprogressline(common::removedleftovermessage(removed));
      common::TStagedFile file(path,
                               {.encoding = common::TEncoding::kUtf8Bom, .dashisstdout = true});
      write(file.out());
      file.commit();
      outcome.written.push_back(path);
      rc.screen.filewritten(path);
    };
    savetable(request.keyness, [&](common::TextWriter& out) {
      writekeynesscsv(rc.figures, rc.figures.keynessrows(rc.figurechoice.mincount), out);
    });
    savetable(request.table, [&](common::TextWriter& out) { writetablecsv(rc, out); });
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
