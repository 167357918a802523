// kestrom FILE...: one "Process Files" run over the files given, with the window's options as
// flags.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "common/cli_support.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/out_of_memory.h"
#include "common/textfile.h"
#include "common/work_folder.h"
#include "kestrom/cli/cli_screen.h"
#include "kestrom/cli/commands.h"
#include "kestrom/core/context/run_context.h"
#include "kestrom/core/lists/list_sets.h"
#include "kestrom/core/press/run_request.h"
#include "kestrom/core/scan/scanner.h"

namespace kestrom::cli {

namespace {

// Whether folder holds base word file k (BASEWRDk.txt, or BASEWRDk. with another extension).
bool haslist(const std::string& folder, int k) {
  // The dot belongs to the prefix: without it, looking for list 1 would also find BASEWRD10.txt.
  const std::string name = "BASEWRD" + std::to_string(k) + ".";
  return common::findnocase(folder, name + "txt") ||
         !common::listprefixnocase(folder, name).empty();
}

// Where the run's lists come from: -d DIR, --list-set NAME, the current folder when it holds
// BASEWRD1.txt, or else the default set; fills the request's folder and, from a set, its number
// of lists and its supplementary lists. False, after saying why once, when there are none.
bool chooselists(TRunRequest& request, const std::string& dir, const std::string& listset,
                 bool countgiven, bool nosupplement, std::ostream* log) {
  // The sources are tried in a fixed order, -d before a set's name, and the current folder only
  // when neither was given. The request is filled as far as its source goes, so a caller must not
  // use it after false.
  const std::string current = common::currentdir();
  std::string name = listset;
  if (dir.empty() && name.empty()) {
    const bool here = common::findnocase(current, "BASEWRD1.txt") ||
                      !common::listprefixnocase(current, "BASEWRD1.").empty();
    // request.listcount is left alone on this path, so the number the caller put there, from -n or
    // its default, stands even if the folder holds more lists.
    if (here) {
      request.listfolder = current;
      return true;
    }
    // Only name changes; listset stays empty, which is how the messages further down tell a
    // default that was fallen back on from a set the user asked for.
    name = kDefaultListSet;
  }
  // The slash is added once, "lists" becoming "lists/", because file names are appended to the
  // folder directly here and in the log.
  if (!dir.empty()) {
    request.listfolder = dir.back() == '/' ? dir : dir + "/";
    // A set's folder brings its class file, which the current folder's own goes before.
    // One that cannot be read brings none: the folder is read as any folder of lists.
    if (common::fileexists(request.listfolder + kManifestName)) try {
        // From a set read through -d only the class file is taken. Its supplementary lists are not
        // added, and the number of lists is counted from the folder below.
        if (const TListSet set = readlistset(request.listfolder); !set.classes.empty()) {
          request.setclasses = set.classespath();
          request.classdir = "./";
        }
      } catch (const TListSetError&) {
      }
    // List 1 is the one that must be there; a folder starting at BASEWRD2 is refused with the
    // message below.
    if (haslist(request.listfolder, 1)) {
      // Without -n, as many lists as the folder holds without a gap.
      if (!countgiven) {
        // Counts upward from list 1 and stops at the first gap or at kMaxBaseLists: a folder with
        // lists 1, 2 and 4 gives 2. The limit is tested first, so no file beyond it is looked for.
        int count = 1;
        while (count < kMaxBaseLists && haslist(request.listfolder, count + 1)) ++count;
        request.listcount = count;
        if (log != nullptr)
          *log << "Base word files: " << count << (count == 1 ? " list" : " lists") << " (BASEWRD1"
               << (count > 1 ? " ... BASEWRD" + std::to_string(count) : "") << ") in "
               << common::shownname(request.listfolder) << '\n';
      }
      return true;
    }
    std::cerr << "kestrom: no base word files in " << common::shownname(request.listfolder)
              << " (BASEWRD1.txt not found); name a folder of lists with -d DIR or an installed "
                 "list set with --list-set NAME (\"kestrom lists\" shows them)\n";
    return false;
  }
  // From here on the lists come from an installed set, either the one named or the default.
  const std::optional<std::string> folder = findlistset(name);
  if (!folder) {
    std::cerr << "kestrom: "
              << (listset.empty() ? "no BASEWRD1.txt in the current folder and the default "
                                    "list set \"" +
                                        name + "\" is not installed"
                                  : "no list set \"" + common::showntext(name) + "\" is installed")
              << "; name a folder of lists with -d DIR or an installed list set with "
                 "--list-set NAME (\"kestrom lists\" shows them)\n";
    return false;
  }
  try {
    // The set may be found by name and still fail to read, which throws; the catch below turns
    // that into a message and false.
    const TListSet set = readlistset(*folder);
    request.listfolder = set.folder;
    // An explicit -n wins over the set's own size: with -n 3 a set of 25 lists is used up to its
    // third.
    if (!countgiven) request.listcount = static_cast<int>(set.lists.size());
    // This assigns rather than appends, so the files given with --supplement can be added only
    // after chooselists has returned.
    if (!nosupplement) request.supplements = set.supplementpaths();
    if (!set.classes.empty()) {
      request.setclasses = set.classespath();
      request.classdir = "./";
    }
    if (log != nullptr)
      *log << "Base word files: the list set " << common::showntext(set.name) << " ("
           << common::showntext(set.title) << ", " << set.lists.size() << " lists"
           << (listset.empty() ? "; no BASEWRD1.txt in the current folder" : "") << "), "
           << common::shownname(set.folder) << '\n';
    return true;
  } catch (const TListSetError& e) {
    std::cerr << "kestrom: " << e.what() << '\n';
    return false;
  }
}

// The results go to standard output ("-"): with -o -, and without -o when no report is named
// (as a filter writes them); a run that names a report and no -o writes no results file.
bool resultsonstdout(const TRunFlags& flags) {
  // A batch writes one file per text and uses -o as a folder, so its results never go to standard
  // output. Otherwise "-o -" gives true and "-o r.txt" false; without -o, "--json r.json" gives
  // false and no report at all gives true.
  if (flags.batch) return false;
  if (!flags.output.empty()) return flags.output == "-";
  return !flags.exports.any();
}

// "none" has no branch of its own and ends in the last one, as would any other word; the option's
// check lets only the four names through.
TSortOrder sortorder(const std::string& sort) {
  return sort == "alpha"   ? TSortOrder::kAlpha
         : sort == "freq"  ? TSortOrder::kFreq
         : sort == "range" ? TSortOrder::kRange
                           : TSortOrder::kNone;
}

}  // namespace

// Every option is bound by reference to a field of flags, which must outlive the parse. The
// options belong to the main app, and flags.quiet is also bound by the list-editing commands.
void addrunoptions(CLI::App& app, TRunFlags& flags) {
  app.add_option("FILE", flags.files,
                 "the texts to profile, in this order (\"Files to process\"); - reads standard "
                 "input (once); one missing or unreadable is left out and makes the exit status 1");
  app.add_option("-o,--output", flags.output,
                 "write the results to FILE, named exactly so (\"File to save results in\"), "
                 "replacing an existing FILE; - for standard output, where they also go without "
                 "-o unless a report is named (then no results file is written). With --batch, "
                 "FILE is the folder of the per-text results, made if missing")
      ->type_name("FILE");
  app.add_flag("--no-clobber", flags.noclobber,
               "keep an existing -o FILE: the command ends and writes nothing");
  // Kept in a variable so that --list-set, added much further down, can be made to exclude it.
  auto* dir_option = app.add_option("-d,--dir", flags.dir,
                                    "read the base word files and kestrom.txt from DIR (the "
                                    "start-up directory); default: the current folder when it "
                                    "holds BASEWRD1.txt, else the list set \"" +
                                        std::string(kDefaultListSet) + "\"")
                         ->type_name("DIR");
  // The option is remembered because the number alone cannot tell "-n 3" from a default of 3;
  // runtexts asks it how often it was given.
  flags.listsoption =
      app.add_option("-n,--lists", flags.lists,
                     "profile against N base word files, 1 to 32 (\"Number of Baseword Files\"); "
                     "without -n, as many as the -d folder holds (BASEWRD1 ... without a gap) or "
                     "the list set has, else 3")
          ->type_name("N")
          ->capture_default_str()
          ->check(CLI::Validator(
              [](const std::string& text) {
                // atoi gives 0 for text that does not start with a number, so "abc" fails the
                // range test and gets the same message as 0 or 33.
                const int count = std::atoi(text.c_str());
                return count >= 1 && count <= kMaxBaseLists
                           ? std::string()
                           : "the number of base word files must be 1 to " +
                                 std::to_string(kMaxBaseLists) + ", not " + text;
              },
              ""));
  // One value a use, so that the file names after it stay file names: --off 1,2 or --off 1
  // --off 2.
  app.add_option("--off", flags.off,
                 "leave base word file K out of the run (\"BasewrdK On\" unticked); only lists 1 "
                 "to 3 have this switch; two as --off 1,3 or --off 1 --off 3")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(CLI::Range(1, 3))
      ->type_name("K[,K...]");
  app.add_flag("--no-forms", flags.noforms,
               "leave out the types of each list (\"Forms\" unticked)");
  app.add_flag("--no-numbers", flags.nonumbers,
               "leave out the counts of each word in the lists (\"Write Numbers\" unticked)");
  app.add_flag("--no-others", flags.noothers,
               "leave out the words in no list (\"List Others\" unticked)");
  app.add_option("--sort", flags.sort,
                 "order the lists alphabetically, by frequency, by range or as found "
                 "(\"Sort By Alpha\", \"Sort by Freq\", \"Sort by Range\", none ticked)")
      ->check(CLI::IsMember({"alpha", "freq", "range", "none"}))
      ->capture_default_str();
  app.add_flag("--batch", flags.batch,
               "write one results file per text, NAME_kestrom.txt for NAME.txt, beside it or in "
               "the -o folder (\"BatchFiles\")");
  app.add_option("--stop", flags.stopfile,
                 "set apart the words of FILE, one a line, from every count (\"Use Stop List\")")
      ->type_name("FILE");
  // Kept so that --zero can require it: setting counts to 0 has a meaning only when the run's
  // counts are then written.
  auto* update_flag =
      app.add_flag("--update", flags.update,
                   "write the counts of the run into the base word files (\"Update BaseWords\")");
  app.add_flag("--zero", flags.zero,
               "with --update, set every count to 0 before adding the run's (\"Zero BaseWords\")")
      ->needs(update_flag);
  app.add_flag("--mark", flags.mark,
               "write NAME.mrk beside each text, every word marked with its list (\"Mark Texts\")");
  app.add_flag("--overwrite", flags.overwrite,
               "replace existing .mrk files without asking (\"Overwrite Marked Texts\")");
  common::addanswerflags(app, flags.yes, flags.no,
                         "answer OK to every question of the run (the message boxes' OK)",
                         "answer Cancel to every question of the run (the message boxes' "
                         "Cancel); without either, the terminal asks, and no terminal "
                         "answers Cancel");
  app.add_flag("-q,--quiet", flags.quiet,
               "print neither the progress log nor the files written (the \"Progress\" memo); "
               "errors still reach stderr");
  common::addencodingoption(app, flags.encoding, "a text or base word file");
  app.add_option("--html", flags.exports.html,
                 "also write an HTML report: summary with cumulative coverage, a coverage chart, "
                 "the word lists and the texts coloured by list (Options > HTML report); - for "
                 "standard output")
      ->type_name("FILE");
  app.add_option("--json", flags.exports.json,
                 "also write the results as JSON: options, files, lists, summary, coverage, "
                 "ranges and every row; - for standard output")
      ->type_name("FILE");
  app.add_option("--csv", flags.exports.csv,
                 "also write a CSV table, one row per type: word, list, family, range, count, "
                 "F1 ... Fn; - for standard output")
      ->type_name("FILE");
  app.add_option("--overview", flags.exports.overview,
                 "also write a CSV table with one row per text: its tokens and types, tokens and "
                 "share per list, supplementary list, names found and words in none, its "
                 "cumulative coverage and the lists that reach 95 % and 98 %; with --batch one "
                 "table for all the texts; - for standard output")
      ->type_name("FILE");

  // One file a use, so in "--supplement names.txt a.txt" the second name is a text to profile. The
  // vector collects the files of repeated uses in order.
  app.add_option("--supplement", flags.supplements,
                 "count the words of FILE as known, in a row of its own named after the file "
                 "(\"names\" for names.txt): a supplementary list of proper names, marginal "
                 "words or abbreviations, in the base word file format or one word a line; "
                 "may be given more than once")
      ->allow_extra_args(false)
      ->type_name("FILE");
  // Only two words pass the check, so runtexts can compare with "detect" and take anything else as
  // off.
  app.add_option("--names", flags.names,
                 "detect: a word in no list that is capitalised wherever it occurs, and at least "
                 "once inside a sentence, is a proper noun and counts as known in the reports "
                 "(the results file keeps it among the words in no list); off: no detection")
      ->check(CLI::IsMember({"detect", "off"}))
      ->capture_default_str();

  auto* listset_option =
      app.add_option("--list-set", flags.listset,
                     "profile against the installed list set NAME (see \"kestrom lists\"), its "
                     "supplementary lists counted as known and its class file cutting the "
                     "words unless the current folder has a kestrom.txt; without --list-set and "
                     "-d, the current folder's BASEWRD1.txt ... or else the set \"" +
                         std::string(kDefaultListSet) + "\" (graded, 25 x 1000 families)")
          ->type_name("NAME");
  // chooselists looks at the folder before the name, so with both given the set would be passed
  // over silently; the parser refuses the pair instead.
  listset_option->excludes(dir_option);
  // This is honoured for the default set too, since chooselists reads both kinds of set through
  // the same code.
  app.add_flag("--no-supplement", flags.nosupplement,
               "with --list-set, leave the set's supplementary lists out");
}

// A report sent to standard output must not be mixed with the progress log, so "--json -" silences
// the log just as -q does. editlists asks the same question before it echoes.
bool TRunFlags::quietrun() const {
  return quiet || exports.html == "-" || exports.json == "-" || exports.csv == "-" ||
         exports.overview == "-";
}

// Works in stages: refuse combinations that make no sense, protect an existing results file,
// choose the lists, copy standard input, fill the request, run it and report. Each early return
// comes before runrequest, so nothing of the run has been written by then. Returns the exit
// status.
int runtexts(const TRunFlags& flags) {
  const bool quiet = flags.quietrun();
  const bool stdoutresults = resultsonstdout(flags);
  // Standard input is one text, read once; it has no name to mark or to name results after.
  const auto dashes = std::count(flags.files.begin(), flags.files.end(), "-");
  // The first condition that holds decides the message, and a null pointer means that nothing is
  // wrong. "kestrom - - --batch" is therefore told about the doubled dash, not about the batch.
  const char* misuse = dashes > 1                  ? "standard input (-) is one text, given once"
                       : dashes > 0 && flags.batch ? "a batch names its results after each text, "
                                                     "which standard input (-) has not"
                       : dashes > 0 && flags.mark  ? "--mark writes NAME.mrk beside each text, "
                                                     "which standard input (-) has not"
                                                   : nullptr;
  // Only an explicit "-o -" can clash with a report on standard output. Without -o, naming any
  // report already keeps the results off it, as resultsonstdout shows.
  if (misuse == nullptr && stdoutresults && flags.output == "-")
    for (const std::string* name :
         {&flags.exports.html, &flags.exports.json, &flags.exports.csv, &flags.exports.overview})
      if (*name == "-") misuse = "standard output (-) holds either the results or one report";
  // Usage errors end here, before a screen exists or any file is looked for.
  if (misuse != nullptr) return common::usageerror("kestrom", misuse);
  // The log goes beside results on standard output to standard error.
  std::ostream& log = stdoutresults ? std::cerr : std::cout;
  CliScreen screen;
  // When quiet, echo is not set, and the messages printed through log further down are guarded by
  // the same flag.
  if (!quiet) screen.echo = &log;
  // Left unset when neither flag is given, so that questions can still be asked at the terminal.
  if (flags.yes || flags.no) screen.everyanswer = flags.yes;
  TRunContext rc(screen);
  // The two objects refer to each other: the context is built on the screen, then the screen gets
  // a pointer into the context. That fixes the order of these lines, and screen must not use the
  // pointer once rc is gone.
  screen.skipped = &rc.control.skipped;

  // The request carries the flags as the window's controls would: -o FILE, the lists, the boxes
  // and the reports (see TRunRequest).
  // Kept before a list is looked for (the request keeps it too, for other front ends).
  if (flags.noclobber && !flags.batch && !flags.output.empty() && flags.output != "-" &&
      common::fileexists(flags.output)) {
    std::cerr << "kestrom: kept " << common::shownname(flags.output) << "; nothing written\n";
    return 1;
  }
  TRunRequest request;
  request.texts = flags.files;
  // The implicit case is made explicit: with no -o and no report, flags.output is empty but the
  // request gets "-".
  request.output = stdoutresults ? "-" : flags.output;
  // True only for a run that names a report and no -o, such as "--html r.html a.txt". A batch is
  // excluded because an empty -o there means that the results go beside the texts.
  request.noresults = !flags.batch && flags.output.empty() && !stdoutresults;
  request.existing = flags.noclobber ? common::TExisting::kKeep : common::TExisting::kReplace;
  // A starting value only: chooselists replaces it when -n was not given and the lists come from
  // -d or a set.
  request.listcount = flags.lists;
  // The pointer is null when addrunoptions has not filled these flags; the number then counts as
  // not given.
  const bool countgiven = flags.listsoption != nullptr && flags.listsoption->count() > 0;
  // A null log keeps chooselists from announcing its choice; its error messages go to standard
  // error even when quiet.
  if (!chooselists(request, flags.dir, flags.listset, countgiven, flags.nosupplement,
                   quiet ? nullptr : &log))
    return 1;
  // The run's log names a set's class file as it reads it; one of the current folder's that goes
  // before it is said here.
  if (!quiet && !request.setclasses.empty()) {
    // A throwaway settings object with just the fields set from the request, so asking which class
    // file wins leaves the context's own settings untouched.
    TListSettings lists;
    lists.progdir = request.listfolder;
    lists.setclasses = request.setclasses;
    lists.classdir = request.classdir;
    // Only kOwn is reported, the case in which the current folder's file displaces the set's.
    if (const TClassChoice choice = chooseclassfile(lists); choice.source == TClassSource::kOwn)
      log << "Class file: " << common::shownname(choice.path)
          << " of the current folder, not the list set's\n";
  }
  // A copy in the command's work folder, which a run reads as often as it reads a text.
  if (dashes > 0) try {
      // Replacing the name in request.texts keeps its place among the other texts; flags.files
      // still holds the "-". There is at most one to replace, as more were refused above.
      const std::string& copy = common::standardinputcopy();
      std::replace(request.texts.begin(), request.texts.end(), std::string("-"), copy);
    } catch (const common::IoError& e) {
      std::cerr << "kestrom: " << e.what() << '\n';
      return 1;
    }
  // Must follow chooselists, which overwrites this list. The set's supplementary lists thus come
  // first and the user's own after them.
  request.supplements.insert(request.supplements.end(), flags.supplements.begin(),
                             flags.supplements.end());
  request.off = flags.off;
  // The command line names what to leave out, the request what to include, hence the negation here
  // and in the next two lines.
  request.forms = !flags.noforms;
  request.numbers = !flags.nonumbers;
  request.others = !flags.noothers;
  request.sort = sortorder(flags.sort);
  request.batch = flags.batch;
  // With --batch the -o value is a folder; left empty, it means beside each text.
  if (flags.batch) request.batchfolder = flags.output;
  request.stopfile = flags.stopfile;
  request.update = flags.update;
  request.zero = flags.zero;
  request.mark = flags.mark;
  request.overwrite = flags.overwrite;
  request.detectnames = flags.names == "detect";
  common::parseresultsencoding(flags.encoding, request.encoding);
  request.exports = flags.exports;

  // All the work of the run happens in this call; what follows only reports the outcome.
  const TRunOutcome outcome = runrequest(rc, request);
  // The echo is finished before anything else is printed, both the errors and the closing log
  // lines.
  screen.finishecho();
  // Running out of memory is tested first and ends the command with its own status, without the
  // error list or the files written.
  if (outcome.failure == TRunOutcome::TFailure::kMemory) return common::outofmemory();
  // Printed even when quiet, since -q silences the log and not the errors.
  for (const std::string& error : outcome.errors) std::cerr << "kestrom: " << error << '\n';
  if (!quiet) {
    // The name "-" stands for standard output, which is not a file to announce.
    for (const std::string& name : rc.files.written)
      if (name != "-") log << "Wrote " << common::shownname(name) << '\n';
    // The coverage lines are dropped only when the run failed and was also stopped. A run that
    // left out one unreadable text and went on to the end has a status other than 0 but still
    // shows them.
    if (outcome.status == 0 || !rc.control.stoprun)
      for (const std::string& line : outcome.coveragelines) log << line << '\n';
  }
  return outcome.status;
}

}  // namespace kestrom::cli
