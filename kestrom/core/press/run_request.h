// A run as a front end asks for it: the request it builds from its flags or controls, and what
// comes back. The command line and the web page both run their presses through runrequest.
#pragma once

#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/staged_file.h"
#include "kestrom/core/context/run_context.h"
#include "kestrom/core/report/exports.h"

namespace kestrom {

enum class TSortOrder { kAlpha, kFreq, kRange, kNone };

// One press of "Process Files" with its options, the lists already found.
struct TRunRequest {
  std::vector<std::string> texts;  // in the order profiled
  std::string output;              // the results file's name, exactly; "-" standard output
  // An existing results file named by output: replaced after a yes, replaced, or kept.
  common::TExisting existing = common::TExisting::kAsk;
  // No results file at all (a command line run whose only outputs are its reports).
  bool noresults = false;
  std::string listfolder;  // the base word files' folder, ending in "/"
  int listcount = 3;
  std::vector<std::string> supplements;  // counted as known, in this order
  // The list set's class file and the working folder whose own class file goes before it (see
  // TListSettings::setclasses).
  std::string setclasses, classdir;
  std::vector<int> off;  // base word files 1..3 left out
  bool forms = true, numbers = true, others = true;
  TSortOrder sort = TSortOrder::kAlpha;
  bool batch = false;
  // Batch runs: the folder of the per-file results (made if missing), and whether a text's
  // existing results file is replaced only after a yes.
  std::string batchfolder;
  bool askbatchreplace = true;
  std::string stopfile;  // "" for no stop list
  bool update = false, zero = false, mark = false, overwrite = false;
  bool detectnames = true;
  common::TResultsEncoding encoding = common::TResultsEncoding::kAuto;
  TExportNames exports;
  // The stop list the context already holds stays in use (a window read it when its box was
  // ticked); stopfile reads one instead.
  bool keepstoplist = false;
  // A front end's own writers of each run's profile (a window's results view and report), after
  // the exports', with the files they write, checked with the run's other outputs.
  std::vector<TProfileWriter> writers;
  std::vector<TReportName> reports;
};

// What a press came to. The files written, the inputs left out and the log stay in the run
// context and on its screen.
struct TRunOutcome {
  // The request's texts but those the press's check left out (missing, unreadable, a folder, the
  // results file), which a window's list keeps; all of them when the press ended before or
  // failed.
  std::vector<std::string> texts;
  // 0: done; 1: stopped at a check, a Cancel or an I/O error, an output that failed, or an input
  // left out.
  int status = 0;
  // Why the press failed as a whole, a line each, in the command line's words without its
  // "kestrom: " ("cannot write out/report.html: No such file or directory").
  std::vector<std::string> errors;
  // One line per run that says how far the lists reach (coveragesummary), the text's name before
  // it in a batch.
  std::vector<std::string> coveragelines;
  // What ended the press when errors say why: an I/O failure, exhausted memory, or a fault of
  // the word store, after which a window closes the program.
  enum class TFailure { kNone, kIo, kMemory, kStore };
  TFailure failure = TFailure::kNone;
  // The press stopped at a Cancel (rc.control.cancel) before its last results were written.
  bool cancelled = false;
};

// Makes the press of request (TPress: its texts, lists, options, reports and writers) and runs it
// over rc: the reports are checked before a text is read, written for each run, the overview once
// all are done. The results name and a stop list the request names are kept in rc.settings for
// later presses, as the window's Save As and Use Stop List keep theirs. I/O failures, a fatal
// store error and exhausted memory end in outcome.errors.
TRunOutcome runrequest(TRunContext& rc, const TRunRequest& request);

}  // namespace kestrom
