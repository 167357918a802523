// kestrom move-copy and kestrom headwords: the two commands that edit base word files, each
// asking before it changes a file, as a run does.
#include <cstdint>
#include <iostream>
#include <new>
#include <string>

#include "common/cli_support.h"
#include "common/out_of_memory.h"
#include "common/textfile.h"
#include "kestrom/cli/cli_screen.h"
#include "kestrom/cli/commands.h"
#include "kestrom/core/context/run_context.h"
#include "kestrom/core/lists/move_copy.h"

namespace kestrom::cli {

namespace {

// -d, --from and --to of a list-editing command: its folder and the lists it reads and writes.
void addlistnames(CLI::App* cmd, TListEditFlags& flags, std::string& from, std::string& to,
                  const std::string& tohelp) {
  // CLI11 keeps references to flags.dir, from and to and writes them during parsing, so whatever
  // is passed here must live until the command line has been parsed. Both commands bind the same
  // flags.dir, while each passes from and to out of its own options struct.
  cmd->add_option("-d,--dir", flags.dir, "the start-up directory; default: current")
      ->type_name("DIR");
  // capture_default_str puts the value the variable holds at this moment into the help, so the
  // struct's initial list names are what the user sees as defaults.
  cmd->add_option("--from", from, "the source list")->type_name("NAME")->capture_default_str();
  cmd->add_option("--to", to, tohelp)->type_name("NAME")->capture_default_str();
}

// --yes, --no and --dry-run (its help dryrunhelp) of a list-editing command.
void addquestionflags(CLI::App* cmd, TListEditFlags& flags, bool& dryrun,
                      const std::string& dryrunhelp) {
  // The two options come back so that --dry-run can be tied to them below; the answers themselves
  // land in flags.yes and flags.no, which both commands share.
  const auto [yes_answer, no_answer] = common::addanswerflags(
      *cmd, flags.yes, flags.no, "answer OK: change the files", "answer Cancel: change no file");
  // A dry run asks for no answer to act on, so combining it with --yes or --no is rejected while
  // parsing.
  cmd->add_flag("--dry-run", dryrun, dryrunhelp)->excludes(yes_answer)->excludes(no_answer);
}

}  // namespace

CLI::App* addmovecopycommand(CLI::App& app, TListEditFlags& flags, bool& quiet) {
  // The option fields bound below belong to flags, not to a local copy, so editlists sees what the
  // parser wrote.
  TMoveCopyOptions& movecopy = flags.movecopy;
  auto* movecopy_cmd = app.add_subcommand(
      "move-copy",
      "\"Move/Copy Basewords\": moves or copies the families of one base word file to another "
      "by their counts. NAME is a file name without extension in the start-up directory. Each "
      "word's count is compared, and a family goes when one of its words, the headword or a "
      "member, passes: --greater --number 5 takes the family CAT 3 / CATS 7, for CATS. With "
      "--family-totals each family's total is compared instead: --family-totals --greater "
      "--number 9 takes CAT 3 / CATS 7 (10), --family-totals --greater --number 10 leaves it. "
      "--dry-run shows the counts compared.");
  addlistnames(movecopy_cmd, flags, movecopy.from, movecopy.to, "the target list");
  auto* greater_flag =
      movecopy_cmd->add_flag("--greater", flags.greater, "\"greater than\" the number");
  // editlists looks at greater and less only. With --equal, or with none of the three, the test
  // stays the one TMoveCopyOptions starts with; the option still matters because it conflicts with
  // the other two.
  auto* equal_flag =
      movecopy_cmd->add_flag("--equal", flags.equal, "\"equal to\" the number (default)");
  auto* less_flag = movecopy_cmd->add_flag("--less", flags.less, "\"less than\" the number");
  // An exclusion works in both directions, so these two statements cover all three pairs: greater
  // with equal, greater with less, and equal with less.
  greater_flag->excludes(equal_flag)->excludes(less_flag);
  equal_flag->excludes(less_flag);
  // The check runs on the raw text. An empty string returned from it means the value is accepted,
  // anything else is shown as the error.
  movecopy_cmd->add_option("--number", movecopy.number, "the count compared with, 0 to 2147483647")
      ->type_name("N")
      ->capture_default_str()
      ->check(CLI::Validator(
          [](const std::string& text) {
            // number is only a place for the parsed value here; the validator needs just the yes
            // or no, and the option stores the value itself.
            std::int32_t number;
            return parsecountnumber(text, number) ? std::string() : badnumbermessage(text);
          },
          ""));
  movecopy_cmd->add_flag("--copy", movecopy.copywords, "\"Copy Words\": leave the source as it is");
  movecopy_cmd->add_flag("--headwords-only", movecopy.headwordsonly,
                         "\"Headwords Only\": write the headword lines only; the source is kept");
  movecopy_cmd->add_flag("--family-totals", movecopy.familytotals,
                         "\"Use Family Totals\": compare each family's total, its headword's and "
                         "members' counts added, instead of each word's count");
  movecopy_cmd->add_flag("--replace", flags.replace,
                         "untick \"Append to file\": replace the target");
  movecopy_cmd->add_flag("-q,--quiet", quiet, "no progress log");
  // The dry-run switch is the one in this command's own options, so editlists has to pick it by
  // command.
  addquestionflags(movecopy_cmd, flags, movecopy.dryrun,
                   "list what would be done, with the counts compared, and change no file");
  return movecopy_cmd;
}

CLI::App* addheadwordscommand(CLI::App& app, TListEditFlags& flags, bool& quiet) {
  THeadwordOptions& headwords = flags.headwords;
  auto* headwords_cmd = app.add_subcommand(
      "headwords",
      "\"Make Head Word List\": appends the headwords of a base word file to a word list. NAME "
      "is a file name without extension in the start-up directory.");
  addlistnames(headwords_cmd, flags, headwords.from, headwords.to,
               "the headword list, always appended to");
  // quiet is the run's own flag, which main hands to both commands, so -q counts whether it stands
  // before or after the command's name.
  headwords_cmd->add_flag("-q,--quiet", quiet, "no progress log");
  addquestionflags(headwords_cmd, flags, headwords.dryrun,
                   "list what would be done and change no file");
  return headwords_cmd;
}

// Runs whichever of the two commands was given: movecopy true selects move-copy, false headwords.
// The run's flags are needed too, because -q, --yes and --no may have been written before the
// command's name. Returns the exit status, 0 when the edit was done or a dry run listed it, and 1
// otherwise.
int editlists(const TListEditFlags& flags, bool movecopy, const TRunFlags& run) {
  CliScreen screen;
  if (!run.quietrun()) screen.echo = &std::cout;
  TRunContext rc(screen);
  rc.settings.progdir = flags.dir;
  // A copy, because flags is const and the test and the append switch must still be worked out
  // from the separate command-line flags.
  TMoveCopyOptions movecopyoptions = flags.movecopy;
  if (flags.greater) movecopyoptions.test = TCountTest::kGreaterThan;
  if (flags.less) movecopyoptions.test = TCountTest::kLessThan;
  movecopyoptions.append = !flags.replace;
  // An answer given after the command's name goes before one given ahead of it: "kestrom --yes
  // move-copy --no" answers Cancel. With neither, everyanswer keeps its initial state.
  if (flags.yes || flags.no)
    screen.everyanswer = flags.yes;
  else if (run.yes || run.no)
    screen.everyanswer = run.yes;
  const bool dryrun = movecopy ? flags.movecopy.dryrun : flags.headwords.dryrun;
  // This comes after the quiet test on purpose: -q would otherwise leave a dry run with nothing to
  // show.
  if (dryrun) screen.echo = &std::cout;  // the listing is the output
  // Failure is the starting value, so both catch blocks below can fall through to the common
  // return and still report 1.
  int status = 1;
  try {
    const TListEditEnd end =
        movecopy ? movecopybasewords(rc.settings, rc.screen, rc.log, movecopyoptions)
                 : makeheadwordlist(rc.settings, rc.screen, rc.log, flags.headwords);
    // The conditional binds looser than ||, so both kDone and kListed give 0.
    status = end == TListEditEnd::kDone || end == TListEditEnd::kListed ? 0 : 1;
    // Cancelling is not an exception, so it gets its message here; the status is already 1. The
    // echo is finished before the message, as in the catch blocks.
    if (end == TListEditEnd::kCancelled) {
      screen.finishecho();
      std::cerr << "kestrom: cancelled, no file changed\n";
    }
  } catch (const common::IoError& e) {
    screen.finishecho();
    std::cerr << "kestrom: " << e.what() << '\n';
  } catch (const std::bad_alloc&) {
    screen.finishecho();
    common::outofmemory();
  }
  screen.finishecho();
  return status;
}

}  // namespace kestrom::cli
