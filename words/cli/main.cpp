// words on the command line: one "Process Files" run over the files given, with the window's
// options as flags.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <new>
#include <string>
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

// Memo lines go to stdout (see echo). Message boxes go to stderr; a question without a scripted
// answer is asked on the terminal, and answered Cancel when stdin is not one. The status text is
// shown on stderr, rewritten in place, only when stderr is a terminal.
class CliScreen : public words::HeadlessScreen {
 public:
  CliScreen() : statusshown_(::isatty(STDERR_FILENO) != 0) {}

  void addmemoline(const std::string& text) override {
    hidestatus();
    HeadlessScreen::addmemoline(text);
    drawstatus();
  }
  void setstatus(const std::string& text) override {
    status_ = text;
    drawstatus();
  }
  bool confirm(const std::string& text, words::TButtons buttons) override {
    hidestatus();
    std::cerr << text << '\n';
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
  CLI::App app{
      "words: counts the words of text files and writes their alphabetical and frequency lists.\n"
      "Without arguments it opens the main window; with files it runs \"Process Files\".",
      "words"};
  app.set_version_flag("--version", std::string("words ") + kVersion);

  std::vector<std::string> files;
  std::string output;
  std::string dir;
  bool csv = false, alpha = false, nofreq = false;
  bool yes = false, no = false, quiet = false;

  app.add_option("FILE", files, "input files, \"Files to process\", in that order (at most 64)");
  app.add_option("-o,--output", output,
                 "\"File to save results in\", named as File > Save names it (\"_result.\" "
                 "infix, \".txt\", or \".csv\" with --csv); an existing file is replaced only "
                 "after a yes");
  app.add_option("-d,--dir", dir, "the start-up directory (talvik.txt); default: .");
  app.add_flag("--csv", csv, "tick \"Results in CSV format\"");
  app.add_flag("--alpha", alpha, "tick \"Alphabetically\"");
  app.add_flag("--no-freq", nofreq, "untick \"By Frequency\"");
  auto* yes_flag = app.add_flag("--yes", yes, "answer OK to the overwrite question");
  auto* no_flag = app.add_flag("--no", no, "answer Cancel to the overwrite question");
  yes_flag->excludes(no_flag);
  app.add_flag("-q,--quiet", quiet, "no memo lines");
  std::string encoding = "auto";
  common::addencodingoption(app, encoding, "an input file");
  std::string jsonname;
  app.add_option("--json", jsonname,
                 "writes a JSON document of the run to FILE (UTF-8): program, time, options, "
                 "totals, input files and every word in frequency order with count, rank, "
                 "percent and cumulative percent; written whole or not at all, replacing FILE")
      ->type_name("FILE");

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

  common::setupterminaltext();
  CliScreen screen;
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
      words::checkjsontarget(jsonname);
    } catch (const common::IoError& e) {
      std::cerr << "words: cannot write " << e.what() << '\n';
      return 1;
    }
  }

  int status = 1;
  try {
    if (!output.empty()) words::chooseresultsname(rc, output);
    const bool done = words::countwords(rc);
    screen.finish();
    if (done && !jsonname.empty()) words::savejson(rc, kVersion, jsonname);
    status = done ? 0 : 1;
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
