// A counting run as a front end asks for it: the request it builds from its flags or check boxes,
// and what came of it. The command line runs its press through runrequest; countwords is the run
// itself, without the request's naming of files and its JSON document.
#pragma once

#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/staged_file.h"
#include "words/core/run_context.h"

namespace words {

// One press of "Process Files" with its options.
struct TRunRequest {
  // The texts, in order, added to the run's input list (which holds at most kMaxInputFiles).
  std::vector<std::string> texts;
  // The results file, named exactly so (-o FILE), "-" for standard output; "" keeps the name
  // chosen before (File > Save).
  std::string output;
  // An existing results file named by output: replaced after a yes, replaced, or kept.
  common::TExisting existing = common::TExisting::kAsk;
  // No results file at all (a command line run whose only output is its JSON document).
  bool noresults = false;
  // The folder the class file is read from; "" keeps the run context's.
  std::string progdir;
  TListChoice lists;
  common::TResultsEncoding encoding = common::TResultsEncoding::kAuto;
  // Also the JSON document of the run (json_report.h) to this file; "-" is standard output,
  // "" none.
  std::string json;
  // The figures beside the lists (word_figures.h): the JSON document's diversity and dispersion
  // (figures.json), the reference texts, and the keyness table's least count.
  TFigureChoice figures;
  // The keyness table (needs figures.references) and the tidy table, as CSV files; "" none.
  std::string keyness;
  std::string table;
};

// Why a press failed as a whole.
enum class TRunFailure {
  kNone,
  kStopped,        // a check, a Cancel or the token limit stopped it, after its message box
  kKept,           // the results file exists and was kept: nothing was done
  kJsonTarget,     // the JSON document or a table cannot be written where asked: nothing was done
  kResultsTarget,  // the results file would replace the class file: nothing was done
  kIo,             // reading a text or writing an output failed
  kOutOfMemory,
};

// What a press came to.
struct TRunOutcome {
  TRunFailure failure = TRunFailure::kNone;
  // Why, in the command line's words without its "words: " ("cannot write out/run.json: No such
  // file or directory"); "" for kNone and kStopped, whose message box has told it.
  std::string error;
  // The files written, in order: results, JSON document, keyness table, tidy table.
  std::vector<std::string> written;
  std::vector<std::string> skipped;  // inputs that could not be read, left out of the results

  // 0 when every text was counted and every file written; 1 when the press failed or left out
  // an input, as cat and grep fail on a file they skip though the rest is done.
  int status() const { return failure == TRunFailure::kNone && skipped.empty() ? 0 : 1; }
};

// Sets up rc from request and runs the press: the results file and the JSON document's target
// are checked and the results file named before a text is read, the lists are counted and
// written (countwords), then the JSON document. The screen is told of each file as it is written
// (Screen::filewritten). I/O failures and exhausted memory end in the outcome.
TRunOutcome runrequest(TRunContext& rc, const TRunRequest& request);

}  // namespace words
