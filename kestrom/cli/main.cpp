// kestrom on the command line: one "Process Files" run over the files given, with the window's
// options as flags.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/cli_support.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "kestrom/core/lists/headword_list.h"
#include "kestrom/core/lists/list_sets.h"
#include "kestrom/core/lists/move_copy.h"
#include "kestrom/core/report/exports.h"
#include "kestrom/core/report/profile.h"
#include "kestrom/core/run/headless_screen.h"
#include "kestrom/core/run/results_name.h"
#include "kestrom/core/run/run_context.h"
#include "kestrom/core/run/run_request.h"
#include "kestrom/core/run/version.h"
#include "kestrom/core/store/node_store.h"

namespace {

using kestrom::TOption;

// What a message of the window means on the command line: a message that names one of its
// controls gets the option that stands for it.
constexpr std::pair<const char*, const char*> kHints[] = {
    {"No save file selected", " (use -o FILE)"},
    {"No files selected for processing", " (name the texts after the options)"},
    {"tick BatchFiles", " (--batch)"},
    {"Number of Baseword Files must be", " (-n N)"},
};

std::string withhint(const std::string& text) {
  for (const auto& [start, hint] : kHints)
    if (text.find(start) != std::string::npos) return text + hint;
  return text;
}

// Message boxes and the log's ERROR lines go to stderr, also under -q; a question without a
// scripted answer is shown and asked on the terminal, and answered Cancel when stdin is not one;
// one that --yes or --no answers is not shown.
class CliScreen : public kestrom::HeadlessScreen {
 public:
  // The inputs the run leaves out; an ERROR line that follows a new one is told as
  // "kestrom: NAME: reason".
  const std::vector<kestrom::TSkippedInput>* skipped = nullptr;

  void inform(const std::string& text) override {
    HeadlessScreen::inform(text);
    finishecho();
    std::cerr << shown(withhint(text)) << '\n';
    boxshown_ = true;
  }
  bool confirm(const std::string& text, bool with_cancel) override {
    if (!with_cancel || (answers.empty() && !everyanswer)) {
      finishecho();
      std::cerr << shown(text) << '\n';
    }
    return HeadlessScreen::confirm(text, with_cancel);
  }
  int addprogressline(const std::string& text) override {
    const int index = HeadlessScreen::addprogressline(text);
    // A box and the ERROR line the core logs with it are one message: the box has told it.
    const bool toldbybox = std::exchange(boxshown_, false);
    if (text.rfind("ERROR", 0) != 0) return index;
    finishecho();
    if (skipped != nullptr && skipped->size() > skipstold_) {
      for (; skipstold_ < skipped->size(); ++skipstold_) {
        const kestrom::TSkippedInput& skip = (*skipped)[skipstold_];
        std::cerr << "kestrom: " << common::shownname(skip.name) << ": " << skip.reason << '\n';
      }
    } else if (!toldbybox) {
      const std::size_t start = text.find_first_not_of(' ', 5);
      std::cerr << "kestrom: " << withhint(start == std::string::npos ? "" : text.substr(start))
                << '\n';
    }
    return index;
  }

 protected:
  bool ask(const std::string&, bool with_cancel) override {
    return common::askonterminal(with_cancel);
  }

 private:
  static std::string shown(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
  }
  bool boxshown_ = false;
  std::size_t skipstold_ = 0;
};

// "kestrom lists": the installed sets, one a line, and the errors of those that cannot be read.
int printlistsets() {
  std::vector<std::string> errors;
  const std::vector<kestrom::TListSet> sets = kestrom::installedlistsets(&errors);
  for (const std::string& error : errors) std::cerr << "kestrom: " << error << '\n';
  if (sets.empty()) {
    std::cerr << "kestrom: no list set installed (looked in";
    for (const std::string& folder : kestrom::listsetfolders())
      std::cerr << ' ' << common::shownname(folder);
    std::cerr << ")\n";
    return 1;
  }
  std::printf("%-10s %5s %8s  %-16s %s\n", "NAME", "LISTS", "FAMILIES", "LICENCE", "TITLE");
  for (const kestrom::TListSet& set : sets) {
    int families = 0;
    for (const kestrom::TListSetFile& list : set.lists)
      families += kestrom::countfamilies(set.folder + list.file);
    std::string licence = set.licence;
    if (licence.size() > 16) licence = licence.substr(0, 13) + "...";
    std::printf("%-10s %5zu %8d  %-16s %s\n", set.name.c_str(), set.lists.size(), families,
                licence.c_str(), set.title.c_str());
    std::string supplements;
    for (const kestrom::TListSetFile& file : set.supplements)
      supplements += (supplements.empty() ? "" : ", ") + file.file + " (" + file.kind + ")";
    if (!supplements.empty()) std::printf("%-10s supplementary: %s\n", "", supplements.c_str());
    std::printf("%-10s %s\n", "", common::shownname(set.folder).c_str());
  }
  return errors.empty() ? 0 : 1;
}

// Where the run's lists come from: -d DIR, --list-set NAME, the current folder when it holds
// BASEWRD1.txt, or else the default set; fills the request's folder and, from a set, its number
// of lists and its supplementary lists. False, after saying why once, when there are none.
bool chooselists(kestrom::TRunRequest& request, const std::string& dir, const std::string& listset,
                 bool countgiven, bool nosupplement, bool quiet) {
  const std::string current = common::currentdir();
  std::string name = listset;
  if (dir.empty() && name.empty()) {
    const bool here = common::findnocase(current, "BASEWRD1.txt") ||
                      !common::listprefixnocase(current, "BASEWRD1.").empty();
    if (here) {
      request.listfolder = current;
      return true;
    }
    name = kestrom::kDefaultListSet;
  }
  if (!dir.empty()) {
    request.listfolder = dir.back() == '/' ? dir : dir + "/";
    if (common::findnocase(request.listfolder, "BASEWRD1.txt") ||
        !common::listprefixnocase(request.listfolder, "BASEWRD1.").empty())
      return true;
    std::cerr << "kestrom: no base word files in " << common::shownname(request.listfolder)
              << " (BASEWRD1.txt not found); name a folder of lists with -d DIR or an installed "
                 "list set with --list-set NAME (\"kestrom lists\" shows them)\n";
    return false;
  }
  const std::optional<std::string> folder = kestrom::findlistset(name);
  if (!folder) {
    std::cerr << "kestrom: "
              << (listset.empty() ? "no BASEWRD1.txt in the current folder and the default "
                                    "list set \"" +
                                        name + "\" is not installed"
                                  : "no list set \"" + name + "\" is installed")
              << "; name a folder of lists with -d DIR or an installed list set with "
                 "--list-set NAME (\"kestrom lists\" shows them)\n";
    return false;
  }
  try {
    const kestrom::TListSet set = kestrom::readlistset(*folder);
    request.listfolder = set.folder;
    if (!countgiven) request.listcount = static_cast<int>(set.lists.size());
    if (!nosupplement) request.supplements = set.supplementpaths();
    if (!quiet)
      std::cout << "Base word files: the list set " << set.name << " (" << set.title << ", "
                << set.lists.size() << " lists"
                << (listset.empty() ? "; no BASEWRD1.txt in the current folder" : "") << "), "
                << common::shownname(set.folder) << '\n';
    return true;
  } catch (const kestrom::TListSetError& e) {
    std::cerr << "kestrom: " << e.what() << '\n';
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file size limit a write fails with a message instead of the signal ending the program
  // with its files half written.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{
      "kestrom: profiles texts against numbered base word lists (BASEWRD1.txt, ...).\n"
      "Without arguments it opens the main window; with files it runs \"Process Files\".",
      "kestrom"};
  app.set_version_flag("--version", std::string("kestrom ") + kestrom::kVersion);

  std::vector<std::string> files;
  std::string output;
  std::string dir;
  int lists = 3;
  std::vector<int> off;
  bool noforms = false, nonumbers = false, noothers = false, batch = false;
  std::string sort = "alpha";
  std::string stopfile;
  bool update = false, zero = false, mark = false, overwrite = false;
  bool yes = false, no = false, quiet = false;

  app.add_option("FILE", files,
                 "the texts to profile, in this order (\"Files to process\"); one missing or "
                 "unreadable is left out and makes the exit status 1");
  app.add_option("-o,--output", output,
                 "write the results to FILE, named exactly so (\"File to save results in\"); an "
                 "existing FILE is replaced only after a yes. With --batch, FILE is the folder of "
                 "the per-text results, made if missing")
      ->type_name("FILE");
  auto* dir_option = app.add_option("-d,--dir", dir,
                                    "read the base word files and kestrom.txt from DIR (the "
                                    "start-up directory); default: the current folder when it "
                                    "holds BASEWRD1.txt, else the list set \"" +
                                        std::string(kestrom::kDefaultListSet) + "\"")
                         ->type_name("DIR");
  auto* lists_option =
      app.add_option("-n,--lists", lists,
                     "profile against N base word files, 1 to 32 (\"Number of Baseword Files\")")
          ->type_name("N")
          ->capture_default_str();
  app.add_option("--off", off,
                 "leave base word file K out of the run (\"BasewrdK On\" unticked); only lists 1 "
                 "to 3 have this switch")
      ->delimiter(',')
      ->check(CLI::Range(1, 3))
      ->type_name("K[,K...]");
  app.add_flag("--no-forms", noforms, "leave out the types of each list (\"Forms\" unticked)");
  app.add_flag("--no-numbers", nonumbers,
               "leave out the counts of each word in the lists (\"Write Numbers\" unticked)");
  app.add_flag("--no-others", noothers,
               "leave out the words in no list (\"List Others\" unticked)");
  app.add_option("--sort", sort,
                 "order the lists alphabetically, by frequency, by range or as found "
                 "(\"Sort By Alpha\", \"Sort by Freq\", \"Sort by Range\", none ticked)")
      ->check(CLI::IsMember({"alpha", "freq", "range", "none"}))
      ->capture_default_str();
  app.add_flag("--batch", batch,
               "write one results file per text, NAME_kestrom.txt for NAME.txt, beside it or in "
               "the -o folder (\"BatchFiles\")");
  app.add_option("--stop", stopfile,
                 "set apart the words of FILE, one a line, from every count (\"Use Stop List\")")
      ->type_name("FILE");
  auto* update_flag =
      app.add_flag("--update", update,
                   "write the counts of the run into the base word files (\"Update BaseWords\")");
  app.add_flag("--zero", zero,
               "with --update, set every count to 0 before adding the run's (\"Zero BaseWords\")")
      ->needs(update_flag);
  app.add_flag("--mark", mark,
               "write NAME.mrk beside each text, every word marked with its list (\"Mark Texts\")");
  app.add_flag("--overwrite", overwrite,
               "replace existing .mrk files without asking (\"Overwrite Marked Texts\")");
  auto* yes_flag =
      app.add_flag("--yes", yes, "answer OK to every question of the run (the message boxes' OK)");
  auto* no_flag = app.add_flag("--no", no,
                               "answer Cancel to every question of the run (the message boxes' "
                               "Cancel); without either, the terminal asks, and no terminal "
                               "answers Cancel");
  yes_flag->excludes(no_flag);
  app.add_flag("-q,--quiet", quiet,
               "print neither the progress log nor the files written (the \"Progress\" memo); "
               "errors still reach stderr");
  std::string encoding = "auto";
  common::addencodingoption(app, encoding, "a text or base word file");
  kestrom::TExportNames exports;
  app.add_option("--html", exports.html,
                 "also write an HTML report: summary with cumulative coverage, a coverage chart, "
                 "the word lists and the texts coloured by list (Options > HTML report); - for "
                 "standard output")
      ->type_name("FILE");
  app.add_option("--json", exports.json,
                 "also write the results as JSON: options, files, lists, summary, coverage, "
                 "ranges and every row; - for standard output")
      ->type_name("FILE");
  app.add_option("--csv", exports.csv,
                 "also write a CSV table, one row per type: word, list, family, range, count, "
                 "F1 ... Fn; - for standard output")
      ->type_name("FILE");
  app.add_option("--overview", exports.overview,
                 "also write a CSV table with one row per text: its tokens and types, tokens and "
                 "share per list, supplementary list, names found and words in none, its "
                 "cumulative coverage and the lists that reach 95 % and 98 %; with --batch one "
                 "table for all the texts; - for standard output")
      ->type_name("FILE");

  std::vector<std::string> supplements;
  app.add_option("--supplement", supplements,
                 "count the words of FILE as known, in a row of its own named after the file "
                 "(\"names\" for names.txt): a supplementary list of proper names, marginal "
                 "words or abbreviations, in the base word file format or one word a line; "
                 "may be given more than once")
      ->allow_extra_args(false)
      ->type_name("FILE");
  std::string names = "detect";
  app.add_option("--names", names,
                 "detect: a word in no list that is capitalised wherever it occurs, and at least "
                 "once inside a sentence, is a proper noun and counts as known in the reports "
                 "(the results file keeps it among the words in no list); off: no detection")
      ->check(CLI::IsMember({"detect", "off"}))
      ->capture_default_str();

  std::string listset;
  auto* listset_option =
      app.add_option("--list-set", listset,
                     "profile against the installed list set NAME (see \"kestrom lists\"), its "
                     "supplementary lists counted as known; without --list-set and -d, the "
                     "current folder's BASEWRD1.txt ... or else the set \"" +
                         std::string(kestrom::kDefaultListSet) + "\"")
          ->type_name("NAME");
  listset_option->excludes(dir_option);
  bool nosupplement = false;
  app.add_flag("--no-supplement", nosupplement,
               "with --list-set, leave the set's supplementary lists out");

  kestrom::TMoveCopyOptions movecopy;
  std::string listdir;
  auto* movecopy_cmd = app.add_subcommand(
      "move-copy",
      "\"Move/Copy Basewords\": moves or copies the families of one base word file to another "
      "by their counts. NAME is a file name without extension in the start-up directory.");
  movecopy_cmd->add_option("-d,--dir", listdir, "the start-up directory; default: current")
      ->type_name("DIR");
  movecopy_cmd->add_option("--from", movecopy.from, "the source list")
      ->type_name("NAME")
      ->capture_default_str();
  movecopy_cmd->add_option("--to", movecopy.to, "the target list")
      ->type_name("NAME")
      ->capture_default_str();
  bool greater = false, equal = false, less = false;
  auto* greater_flag = movecopy_cmd->add_flag("--greater", greater, "\"greater than\" the number");
  auto* equal_flag = movecopy_cmd->add_flag("--equal", equal, "\"equal to\" the number (default)");
  auto* less_flag = movecopy_cmd->add_flag("--less", less, "\"less than\" the number");
  greater_flag->excludes(equal_flag)->excludes(less_flag);
  equal_flag->excludes(less_flag);
  movecopy_cmd
      ->add_option("--number", movecopy.number, "the number compared with (not a number: 0)")
      ->type_name("N")
      ->capture_default_str();
  movecopy_cmd->add_flag("--copy", movecopy.copywords, "\"Copy Words\": leave the source as it is");
  movecopy_cmd->add_flag("--headwords-only", movecopy.headwordsonly,
                         "\"Headwords Only\": write the headword lines only; the source is kept");
  movecopy_cmd->add_flag("--family-totals", movecopy.familytotals,
                         "\"Use Family Totals\": test each family's total count");
  bool replace = false;
  movecopy_cmd->add_flag("--replace", replace, "untick \"Append to file\": replace the target");
  movecopy_cmd->add_flag("-q,--quiet", quiet, "no progress log");
  // Both list-editing commands ask before they change a file, as a run does.
  bool listyes = false, listno = false;
  auto add_question_flags = [&listyes, &listno](CLI::App* cmd, bool& dryrun) {
    auto* yes_answer = cmd->add_flag("--yes", listyes, "answer OK: change the files");
    auto* no_answer = cmd->add_flag("--no", listno, "answer Cancel: change no file");
    yes_answer->excludes(no_answer);
    cmd->add_flag("--dry-run", dryrun, "list what would be done and change no file")
        ->excludes(yes_answer)
        ->excludes(no_answer);
  };
  add_question_flags(movecopy_cmd, movecopy.dryrun);

  auto* lists_cmd = app.add_subcommand(
      "lists",
      "prints the installed list sets: name, number of lists, families, licence and title, "
      "and the folder each is read from");

  kestrom::THeadwordOptions headwords;
  auto* headwords_cmd = app.add_subcommand(
      "headwords",
      "\"Make Head Word List\": appends the headwords of a base word file to a word list. NAME "
      "is a file name without extension in the start-up directory.");
  headwords_cmd->add_option("-d,--dir", listdir, "the start-up directory; default: current")
      ->type_name("DIR");
  headwords_cmd->add_option("--from", headwords.from, "the source list")
      ->type_name("NAME")
      ->capture_default_str();
  headwords_cmd->add_option("--to", headwords.to, "the headword list, always appended to")
      ->type_name("NAME")
      ->capture_default_str();
  headwords_cmd->add_flag("-q,--quiet", quiet, "no progress log");
  add_question_flags(headwords_cmd, headwords.dryrun);
  app.footer(
      "\"kestrom SUBCOMMAND --help\" shows the options of a subcommand, --help-all those of "
      "every one.");
  common::setuphelp(app);

  if (argc <= 1) {
    // The window is a program of its own beside this one, so that the command line never
    // loads the GUI libraries.
    common::execwindow("kestrom-gui", argv);
    std::cerr << app.help();
    return 2;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }

  // A report on standard output ("-") is all that standard output carries.
  const bool reporttostdout =
      exports.html == "-" || exports.json == "-" || exports.csv == "-" || exports.overview == "-";
  if (reporttostdout) quiet = true;

  common::setupterminaltext();
  CliScreen screen;
  if (!quiet) screen.echo = &std::cout;

  if (lists_cmd->parsed()) return printlistsets();

  if (movecopy_cmd->parsed() || headwords_cmd->parsed()) {
    kestrom::TRunContext rc(screen);
    rc.settings.progdir = listdir;
    if (greater) movecopy.test = kestrom::TCountTest::kGreaterThan;
    if (less) movecopy.test = kestrom::TCountTest::kLessThan;
    movecopy.append = !replace;
    if (listyes || listno)
      screen.everyanswer = listyes;
    else if (yes || no)
      screen.everyanswer = yes;
    if (movecopy.dryrun || headwords.dryrun) screen.echo = &std::cout;  // the listing is the output
    int status = 1;
    try {
      const kestrom::TListEditEnd end = movecopy_cmd->parsed()
                                            ? kestrom::movecopybasewords(rc, movecopy)
                                            : kestrom::makeheadwordlist(rc, headwords);
      status = end == kestrom::TListEditEnd::kDone || end == kestrom::TListEditEnd::kListed ? 0 : 1;
      if (end == kestrom::TListEditEnd::kCancelled) {
        screen.finishecho();
        std::cerr << "kestrom: cancelled, no file changed\n";
      }
    } catch (const common::IoError& e) {
      screen.finishecho();
      std::cerr << "kestrom: " << e.what() << '\n';
    } catch (const std::bad_alloc&) {
      screen.finishecho();
      std::cerr << "kestrom: out of memory\n";
    }
    screen.finishecho();
    return status;
  }
  if (yes || no) screen.everyanswer = yes;
  kestrom::TRunContext rc(screen);
  screen.skipped = &rc.control.skipped;
  kestrom::TRunRequest request;
  request.texts = files;
  request.output = output;
  request.listcount = lists;
  if (!chooselists(request, dir, listset, lists_option->count() > 0, nosupplement, quiet)) return 1;
  request.supplements.insert(request.supplements.end(), supplements.begin(), supplements.end());
  request.off = off;
  request.forms = !noforms;
  request.numbers = !nonumbers;
  request.others = !noothers;
  request.sort = sort == "alpha"   ? kestrom::TSortOrder::kAlpha
                 : sort == "freq"  ? kestrom::TSortOrder::kFreq
                 : sort == "range" ? kestrom::TSortOrder::kRange
                                   : kestrom::TSortOrder::kNone;
  request.batch = batch;
  if (batch) request.batchfolder = output;
  request.stopfile = stopfile;
  request.update = update;
  request.zero = zero;
  request.mark = mark;
  request.overwrite = overwrite;
  request.detectnames = names == "detect";
  common::parseresultsencoding(encoding, request.encoding);
  request.exports = exports;

  const kestrom::TRunOutcome outcome = kestrom::runrequest(rc, request);
  const int status = outcome.status;
  screen.finishecho();
  for (const std::string& error : outcome.errors) std::cerr << "kestrom: " << error << '\n';
  if (!quiet) {
    for (const std::string& name : rc.files.written)
      std::cout << "Wrote " << common::shownname(name) << '\n';
    if (status == 0 || !rc.control.stoprun)
      for (const std::string& line : outcome.coveragelines) std::cout << line << '\n';
  }
  return status;
}
