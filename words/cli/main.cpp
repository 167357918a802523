// words on the command line: one "Process Files" run over the files given, with the window's
// options as flags.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "common/cli_support.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "words/core/counting_run.h"
#include "words/core/headless_screen.h"
#include "words/core/input_files.h"
#include "words/core/json_report.h"
#include "words/core/results_name.h"
#include "words/core/run_context.h"

namespace {

constexpr const char* kVersion = "1.34";

// What to do on the command line where a message speaks of the window.
struct CommandLineHint {
  std::string_view message;
  std::string_view hint;
};
const CommandLineHint kHints[] = {
    {"No file selected, use the open option to select a file",
     "(give the text files as arguments)"},
    {"No Save file selected, use the save option to select a file",
     "(give the results file with -o FILE)"},
    {words::kNothingToWrite, "(give --alpha, or leave out --no-freq)"},
};

// text, with the command-line hint when it speaks of the window.
std::string withhint(const std::string& text) {
  for (const CommandLineHint& h : kHints)
    if (text == h.message) return text + " " + std::string(h.hint);
  return text;
}

// Memo lines go to stdout (see echo); error memo lines go to stderr too, also under -q. Message
// boxes go to stderr; a question without a scripted answer is shown and asked on the terminal,
// and answered Cancel when stdin is not one; one that --yes or --no answers is not shown. The
// status text is shown on stderr, rewritten in place, only when stderr is a terminal and the run
// is not quiet.
class CliScreen : public words::HeadlessScreen {
 public:
  explicit CliScreen(bool quiet) : statusshown_(!quiet && ::isatty(STDERR_FILENO) != 0) {}

  void addmemoline(const std::string& text) override {
    hidestatus();
    HeadlessScreen::addmemoline(text);
    drawstatus();
  }
  void setstatus(const std::string& text) override {
    status_ = text;
    drawstatus();
  }
  void adderrorline(const std::string& text) override {
    addmemoline(text);
    hidestatus();
    std::cerr << text << '\n';
    drawstatus();
  }
  // As cat and grep name a file they skip.
  void inputskipped(const std::string& name, const std::string& reason) override {
    hidestatus();
    std::cerr << "words: " << common::shownname(name) << ": " << reason << '\n';
    drawstatus();
  }
  bool confirm(const std::string& text, words::TButtons buttons) override {
    hidestatus();
    if (buttons != words::TButtons::kOkCancel || (answers.empty() && !everyanswer))
      std::cerr << withhint(text) << '\n';
    bool answer = HeadlessScreen::confirm(text, buttons);
    drawstatus();
    return answer;
  }
  // Leaves the last status text on its own line.
  void finish() {
    if (statusshown_ && !status_.empty()) std::cerr << '\n' << std::flush;
    status_.clear();
  }

 protected:
  bool ask(const std::string&) override { return common::askonterminal(true); }

 private:
  void drawstatus() {
    if (statusshown_ && !status_.empty()) std::cerr << "\r\033[K" << status_ << std::flush;
  }
  void hidestatus() {
    if (statusshown_ && !status_.empty()) std::cerr << "\r\033[K" << std::flush;
  }

  bool statusshown_;
  std::string status_;
};

}  // namespace

int main(int argc, char** argv) {
  // Past a file size limit a write fails with a message instead of the signal ending the program
  // with its files half written.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{
      "words: writes the alphabetical and frequency lists of the words of text files.\n"
      "Without arguments it opens the main window; with files it runs \"Process Files\".",
      "words"};
  app.set_version_flag("--version", std::string("words ") + kVersion);

  std::vector<std::string> files;
  std::string output;
  std::string dir;
  bool csv = false, alpha = false, nofreq = false;
  bool yes = false, no = false, quiet = false;

  app.add_option("FILE", files,
                 "the text files to count, in that order (at most 64); one that cannot be read "
                 "is skipped and the exit status is 1 (\"Files to process\")");
  app.add_option("-o,--output", output,
                 "write the results to FILE, named exactly so, also with --csv (\"File to save "
                 "results in\"); an existing FILE is replaced only after a yes")
      ->type_name("FILE");
  app.add_option("-d,--dir", dir,
                 "the directory the class file talvik.txt is read from; default: the current "
                 "one (the start-up directory)")
      ->type_name("DIR");
  app.add_flag("--csv", csv,
               "writes the results as comma-separated values (\"Results in CSV format\")");
  app.add_flag("--alpha", alpha,
               "writes the alphabetical list, with each word's count (\"Alphabetically\")");
  app.add_flag("--no-freq", nofreq,
               "leaves out the frequency list, written by default, so --alpha is needed "
               "(unticks \"By Frequency\")");
  auto* yes_flag = app.add_flag("--yes", yes,
                                "replaces an existing results file without asking (answers OK "
                                "to \"File ... exists. Overwrite?\")");
  auto* no_flag = app.add_flag("--no", no,
                               "keeps an existing results file and stops (answers Cancel to "
                               "\"File ... exists. Overwrite?\")");
  yes_flag->excludes(no_flag);
  app.add_flag("-q,--quiet", quiet,
               "prints no progress lines (the memo), no status line and no \"Wrote\" lines; "
               "errors still go to stderr");
  std::string encoding = "auto";
  common::addencodingoption(app, encoding, "an input file");
  std::string jsonname;
  app.add_option("--json", jsonname,
                 "also writes a JSON document of the run to FILE (UTF-8): program, time, "
                 "options, totals, input files and every word in frequency order with count, "
                 "rank, percent and cumulative percent; written whole or not at all, replacing "
                 "FILE; - for standard output")
      ->type_name("FILE");
  common::setuphelp(app);

  if (argc <= 1) {
    // The window is a program of its own beside this one, so that the command line never
    // loads the GUI libraries.
    common::execwindow("words-gui", argv);
    std::cerr << app.help();
    return 2;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (files.size() > static_cast<std::size_t>(words::kMaxInputFiles)) {
    std::cerr << "words: " << files.size() << " input files given, but at most "
              << words::kMaxInputFiles << " can be processed\n";
    return 2;
  }

  // A document on standard output ("-") is all that standard output carries.
  if (jsonname == "-") quiet = true;

  common::setupterminaltext();
  CliScreen screen(quiet);
  if (!quiet) screen.echo = &std::cout;
  if (yes || no) screen.everyanswer = yes;
  screen.setoption(words::TOption::kCsvFormat, csv);
  screen.setoption(words::TOption::kAlphabetically, alpha);
  screen.setoption(words::TOption::kByFrequency, !nofreq);

  words::TRunContext rc(screen);
  rc.progdir = dir.empty() ? common::currentdir() : dir;
  if (rc.progdir.back() != '/') rc.progdir += '/';
  common::parseresultsencoding(encoding, rc.resultsencoding);
  for (const std::string& name : files) words::addinputfile(rc, name);

  if (!jsonname.empty()) {
    try {
      words::checkjsontarget(jsonname, files,
                             common::resolvenocase(rc.progdir, words::kClassFileName), output);
    } catch (const common::IoError& e) {
      std::cerr << "words: cannot write " << e.what() << '\n';
      return 1;
    }
  }

  // -o FILE names the results file itself; a kept FILE ends the command before anything is done.
  if (!output.empty() && !words::nameresultsfile(rc, output)) {
    std::cerr << "words: kept " << common::shownname(output) << "; nothing written\n";
    return 1;
  }

  int status = 1;
  try {
    const bool done = words::countwords(rc);
    screen.finish();
    if (done) {
      auto wrote = [quiet](const std::string& name) {
        if (!quiet) std::cout << "Wrote " << common::shownname(name) << '\n' << std::flush;
      };
      wrote(rc.resultsname);
      if (!jsonname.empty()) {
        words::savejson(rc, kVersion, jsonname);
        wrote(jsonname);
      }
    }
    // A skipped input file makes the run fail, as cat and grep do, though the rest was written.
    status = done && rc.skippedfiles.empty() ? 0 : 1;
  } catch (const common::IoError& e) {
    screen.finish();
    std::cerr << "words: " << e.what() << '\n';
  } catch (const std::bad_alloc&) {
    screen.finish();
    std::cerr << "words: out of memory\n";
  }
  screen.finish();
  return status;
}
