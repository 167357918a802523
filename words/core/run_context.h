// TRunContext: the program-wide state of the counting program: the selections the window (or
// the command line) makes, and the state of the current counting run.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/charclasses.h"
#include "common/encoding.h"
#include "words/core/counter_tree.h"
#include "words/core/screen.h"
#include "words/core/word_figures.h"

namespace words {

constexpr int kMaxInputFiles = 64;

// The lists a run writes and their layout: the window's check boxes "Alphabetically", "By
// Frequency" and "Results in CSV format", as they start.
struct TListChoice {
  bool alphabetical = false;
  bool byfrequency = true;
  bool csv = false;
};

struct TRunContext {
  explicit TRunContext(Screen& s) : screen(s) {}

  Screen& screen;

  // Selections that live as long as the program.
  std::string progdir;              // the start-up directory, ends in "/"
  std::string resultsname;          // empty until a results file is chosen
  bool resultsnameasgiven = false;  // named by -o FILE: its extension stays as it is
  // The run writes no results file (a command line run whose only output is its JSON document);
  // the lists are still walked for it.
  bool noresults = false;
  std::vector<std::string> inputfiles;  // at most kMaxInputFiles, in the order they were added
  // The encoding of the results file (--encoding, Options > Results Encoding).
  common::TResultsEncoding resultsencoding = common::TResultsEncoding::kAuto;

  // The run.
  TListChoice lists;  // what the run writes, fixed as it starts
  common::TCharClasses charclasses;
  TCounterTrees trees;
  std::int32_t totaltokens = 0;
  // The input files counted so far and the tokens of each, in order; an input file that could
  // not be opened is skipped into skippedfiles instead.
  std::vector<std::string> countedfiles;
  std::vector<std::int32_t> filetokens;
  std::vector<std::string> skippedfiles;
  // The figures beside the lists, gathered only when an output asks for them (figures.choice()),
  // with the reference texts' counts.
  TWordFigures figures;
  TFigureChoice figurechoice;  // what the next run gathers
  std::int32_t rank = 0;
  double cumpercent = 0;
  std::chrono::system_clock::time_point starttime, finishtime;
  // Set from another thread (a window's Cancel) to stop the run at the next chunk of text it
  // reads; nothing is written then. The front end clears it before a run.
  std::atomic<bool> cancel{false};
  // Tokens a run may count; one more stops it, since counts and totals are 32-bit. Tests lower it.
  std::int32_t maxtokens = std::numeric_limits<std::int32_t>::max();
};

}  // namespace words
