// words on the command line: one "Process Files" run over the files given, with the window's
// options as flags. The options go into a request (words/core/run_request.h); main parses and
// dispatches.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/cli_support.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/out_of_memory.h"
#include "common/staged_file.h"
#include "common/textfile.h"
#include "common/work_folder.h"
#include "words/cli/cli_screen.h"
#include "words/core/run_context.h"
#include "words/core/run_request.h"
#include "words/core/version.h"

namespace {

// The options of a run, as parsed.
struct TCountFlags {
  std::vector<std::string> files;
  // Empty means -o was not given, which counttexts tells apart from "-", standard output asked for
  // by name. json, keyness and table use the same two values.
  std::string output;
  std::string dir;
  // nofreq holds the flag as typed; the request wants the opposite, so counttexts negates it into
  // byfrequency.
  bool csv = false, alpha = false, nofreq = false;
  bool yes = false, no = false, quiet = false, noclobber = false;
  std::string encoding = "auto";
  std::string json;
  std::vector<std::string> references;
  std::string keyness, table;
  // Wider than a count needs, but the option's range check stops it at 2147483647, so a value
  // given on the command line fits 32 bits.
  std::int64_t mincount = 0;
  int mattrwindow = 50;
  bool figures = false;
};

// Binds the options to the fields of flags by reference: nothing is stored until the command line
// is parsed, so flags must outlive app's parse. A field whose option is not given keeps its
// initial value, and counttexts relies on that to see what was left out.
void addcountoptions(CLI::App& app, TCountFlags& flags) {
  // The limit on the number of texts is not checked by the parser but at the start of counttexts.
  app.add_option("FILE", flags.files,
                 "the text files to count, in that order (at most 64); - reads standard input "
                 "(once); one that cannot be read is skipped and the exit status is 1 (\"Files "
                 "to process\")");
  app.add_option("-o,--output", flags.output,
                 "write the results to FILE, named exactly so, also with --csv (\"File to save "
                 "results in\"), replacing an existing FILE; - for standard output, where they "
                 "also go without -o unless --json is given (then no results file is written)")
      ->type_name("FILE");
  app.add_flag("--no-clobber", flags.noclobber,
               "keep an existing -o FILE: the command ends and writes nothing");
  app.add_option("-d,--dir", flags.dir,
                 "the directory the class file talvik.txt is read from; default: the current "
                 "one (the start-up directory)")
      ->type_name("DIR");
  app.add_flag("--csv", flags.csv,
               "writes the results as comma-separated values (\"Results in CSV format\")");
  app.add_flag("--alpha", flags.alpha,
               "writes the alphabetical list, with each word's count (\"Alphabetically\")");
  app.add_flag("--no-freq", flags.nofreq,
               "leaves out the frequency list, written by default, so --alpha is needed "
               "(unticks \"By Frequency\")");
  common::addanswerflags(app, flags.yes, flags.no,
                         "answers OK to every question of the run (the message boxes' OK)",
                         "answers Cancel to every question of the run (the message boxes' "
                         "Cancel)");
  app.add_flag("-q,--quiet", flags.quiet,
               "prints no progress lines (the memo), no status line and no \"Wrote\" lines; "
               "errors still go to stderr");
  common::addencodingoption(app, flags.encoding, "an input file");
  app.add_option("--json", flags.json,
                 "also writes a JSON document of the run to FILE (UTF-8): program, time, "
                 "options, totals, input files and every word in frequency order with count, "
                 "rank, percent and cumulative percent; written whole or not at all, replacing "
                 "FILE; - for standard output")
      ->type_name("FILE");
  app.add_flag("--figures", flags.figures,
               "the JSON document also gives the lexical diversity of the run and of each text "
               "(TTR, MATTR, MTLD, HD-D: \"diversity\") and, for each word, its count in each "
               "text and its dispersion over the texts (range %, per million, Juilland's D, DP, "
               "DPnorm); a figure its definition does not give for the texts is null");
  // A window of 0 or less is refused while parsing, so the run gets at least 1. The empty
  // description keeps the bounds of the check out of the help text. The default named in the help
  // is that of TCountFlags::mattrwindow; the two must be changed together.
  app.add_option("--mattr-window", flags.mattrwindow,
                 "the window of MATTR, in tokens (default 50); no MATTR for a text shorter "
                 "than W")
      ->type_name("W")
      ->check(CLI::Range(1, std::numeric_limits<int>::max()).description(""));
  app.add_option("--reference", flags.references,
                 "a reference text (repeatable), read and cut as the texts are but counted "
                 "apart, never into the results; the texts are compared with the reference "
                 "texts word by word (--keyness, and a \"keyness\" object in the JSON document)")
      ->type_name("TEXT")
      // One text each time, so that the texts to count may follow.
      ->allow_extra_args(false);
  app.add_option("--keyness", flags.keyness,
                 "writes the keyness table of the texts against the --reference texts to FILE "
                 "(CSV, UTF-8): after three head lines starting with # (the formula, the texts "
                 "and tokens of each side), a header row and one row per word in either, by "
                 "signed G2, largest first: word, target, reference, target_per_million, "
                 "reference_per_million, g2, p, log_ratio, pct_diff (empty where the reference "
                 "count is 0), significance (* to **** for p < .05, .01, .001, .0001)")
      ->type_name("FILE.csv");
  app.add_option("--min-count", flags.mincount,
                 "leaves out of the keyness table the words counted fewer than N times in both "
                 "the texts and the reference texts")
      ->type_name("N")
      ->check(CLI::Range(std::int64_t{0}, std::int64_t{std::numeric_limits<std::int32_t>::max()})
                  .description(""));
  app.add_option("--table", flags.table,
                 "writes a tidy table to FILE (CSV, UTF-8, a header row): one row per word in "
                 "frequency order: word, count, its count in each text (a column named by each "
                 "text), range, range_percent, per_million, juilland_d, dp, dp_norm")
      ->type_name("FILE.csv");
}

// The run over the texts; the exit status.
int counttexts(const TCountFlags& flags) {
  // Checked before standard input is copied or a screen exists, so a refused command has read and
  // written nothing.
  if (flags.files.size() > static_cast<std::size_t>(words::kMaxInputFiles)) {
    return common::usageerror(
        "words", std::to_string(flags.files.size()) + " input files given, but at most " +
                     std::to_string(words::kMaxInputFiles) + " can be processed");
  }
  // The results go to standard output with -o -, and without -o unless a JSON document is asked
  // for, which then is the run's only output.
  const bool stdoutresults = flags.output == "-" || (flags.output.empty() && flags.json.empty());
  const auto dashes = std::count(flags.files.begin(), flags.files.end(), "-");
  // The first misuse found is the one reported: the checks below run only while misuse is null. So
  // "-o - --json -" gets the message about those two outputs, not the general one about standard
  // output further down.
  const char* misuse = dashes > 1 ? "standard input (-) is one text, given once"
                       : stdoutresults && flags.json == "-"
                           ? "standard output (-) holds either the results or the JSON document"
                           : nullptr;
  // Counts the outputs bound for standard output, each comparison adding 0 or 1. The results count
  // even when they go there by default: "--keyness - --reference r.txt a.txt" gives 1 + 0 + 1 + 0
  // = 2 and is refused, while adding "--json a.json" makes stdoutresults false, so the sum is 1
  // and the table may have standard output.
  const int dashoutputs = static_cast<int>(stdoutresults) + (flags.json == "-") +
                          (flags.keyness == "-") + (flags.table == "-");
  if (misuse == nullptr && std::count(flags.references.begin(), flags.references.end(), "-") > 0)
    misuse = "a reference text is a file: standard input (-) is for the texts";
  // The reverse is allowed: --reference without --keyness still serves the JSON document.
  if (misuse == nullptr && !flags.keyness.empty() && flags.references.empty())
    misuse = "--keyness compares the texts with reference texts: give --reference TEXT";
  if (misuse == nullptr && flags.figures && flags.json.empty())
    misuse = "--figures adds to the JSON document: give --json FILE";
  if (misuse == nullptr && dashoutputs > 1)
    misuse = "standard output (-) holds one output: the results, the JSON document or a table";
  if (misuse != nullptr) return common::usageerror("words", misuse);
  // A document on standard output ("-") is all that standard output carries; beside results
  // there the memo goes to standard error.
  const bool quiet = flags.quiet || flags.json == "-" || flags.keyness == "-" || flags.table == "-";
  // Takes the widened quiet, not flags.quiet, so a document on standard output also turns off the
  // status line and the "Wrote" lines.
  words::cli::CliScreen screen(quiet);
  // With the memo on stderr, CliScreen::logged sees that echo is std::cerr and does not print an
  // error line a second time. Under quiet echo is not set here.
  if (!quiet) screen.echo = stdoutresults ? &std::cerr : &std::cout;
  // One assignment serves both flags: --yes stores true, --no alone stores false. With neither,
  // everyanswer is left untouched, so that questions can still be asked on the terminal.
  if (flags.yes || flags.no) screen.everyanswer = flags.yes;

  words::TRunRequest request;
  request.texts = flags.files;
  request.output = stdoutresults ? "-" : flags.output;
  // True only when --json is given without -o: stdoutresults is false and there is no name to
  // write to.
  request.noresults = !stdoutresults && flags.output.empty();
  request.existing = flags.noclobber ? common::TExisting::kKeep : common::TExisting::kReplace;
  // A copy in the command's work folder, read as a text file is.
  if (dashes > 0) try {
      // The copy is made as an argument of std::replace, so it would be made even if no text were
      // "-"; hence the test of dashes. The check above leaves at most one dash, so one copy is
      // enough. The name goes into request.texts at the dash's place, which keeps the order of the
      // texts, and flags.files stays as typed.
      std::replace(request.texts.begin(), request.texts.end(), std::string("-"),
                   common::standardinputcopy());
    } catch (const common::IoError& e) {
      // Without its standard input the run is not started at all, unlike a named text that cannot
      // be read, which is only skipped.
      std::cerr << "words: " << e.what() << '\n';
      return 1;
    }
  request.progdir = flags.dir.empty() ? common::currentdir() : flags.dir;
  // --no-freq without --alpha asks for no list at all and is not refused here; CliScreen holds a
  // hint for the message kNothingToWrite.
  request.lists = {.alphabetical = flags.alpha, .byfrequency = !flags.nofreq, .csv = flags.csv};
  common::parseresultsencoding(flags.encoding, request.encoding);
  request.json = flags.json;
  request.figures.json = flags.figures;
  request.figures.mattrwindow = flags.mattrwindow;
  request.figures.references = flags.references;
  request.figures.mincount = flags.mincount;
  request.keyness = flags.keyness;
  request.table = flags.table;

  words::TRunContext rc(screen);
  const words::TRunOutcome outcome = words::runrequest(rc, request);
  // Ends the status line before anything else goes to stderr; otherwise the error below would be
  // appended to the status text. After filewritten has already finished the line this does
  // nothing, as the status text is then empty.
  screen.finish();
  // Tested before the error text, so that running out of memory ends in the same way here as when
  // std::bad_alloc reaches main.
  if (outcome.failure == words::TRunFailure::kOutOfMemory) return common::outofmemory();
  if (!outcome.error.empty()) std::cerr << "words: " << outcome.error << '\n';
  return outcome.status();
}

}  // namespace

KESTROM_OUT_OF_MEMORY_EXIT("words");

// The try block is the whole function body, so it also covers building the options and parsing
// them. By the time the handler runs, app and flags are destroyed and their memory is free again.
int main(int argc, char** argv) try {
  CLI::App app{
      "words: writes the alphabetical and frequency lists of the words of text files.\n"
      "Without arguments it opens the main window; with files it runs \"Process Files\".",
      "words"};
  common::startcommandline(app, words::kVersion);
  TCountFlags flags;
  addcountoptions(app, flags);
  // A status means that the parse has settled the command, and the program ends with it; only an
  // empty one leads on to the run.
  if (const std::optional<int> status = common::parsecommandline(app, "words-gui", argc, argv))
    return *status;
  return counttexts(flags);
} catch (const std::bad_alloc&) {
  return common::outofmemory();
}
