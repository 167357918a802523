// Move/Copy basewords.
#include "kestrom/core/lists/move_copy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "common/charclasses.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/folder_commit.h"
#include "common/raw_text.h"
#include "common/staged_file.h"
#include "common/textfile.h"
#include "kestrom/core/context/progress.h"
#include "kestrom/core/lists/base_file.h"
#include "kestrom/core/lists/list_rewrite.h"
#include "kestrom/core/lists/list_sets.h"
#include "kestrom/core/scan/scanner.h"

namespace kestrom {

namespace {

// Picks the families of one base word list whose counts pass a test, writes their lines to another
// list and, for a move, cuts them from the first. movecopybasewords drives the run: it checks the
// number, the list set and the two names, locks the folders, parses the source and fills a
// TMoveCopyPlan. The dry-run log and the question are both worded from that plan, so they describe
// the same selection that is written afterwards. The locks come before the source is read, and the
// question comes before anything is staged. Both files then go through a single folder commit.
bool passes(TCountTest test, std::int64_t value, std::int64_t number) {
  switch (test) {
    case TCountTest::kGreaterThan:
      return value > number;
    case TCountTest::kEqualTo:
      return value == number;
    case TCountTest::kLessThan:
      return value < number;
  }
  return false;
}

// Whether a and b name the same existing file, or the same name when one does not exist.
bool samefile(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  // Device and inode together identify a file, and stat follows links, so a link or another
  // spelling of the path still counts as the same file. When either file is missing, only the text
  // of the paths is left to compare.
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return a == b;
}

}  // namespace

std::optional<TListFiles> findlistfiles(TSettings& settings, TProgressLog& log,
                                        const std::string& from, const std::string& to) {
  // The folder is stored in settings, not in a local copy, so the caller's later steps, such as
  // locking, use the same progdir.
  if (settings.progdir.empty()) settings.progdir = common::currentdir();
  // Paths are built by plain joining: without the slash "/lists" and "basewrd1" would give
  // "/listsbasewrd1.txt". back() needs a non-empty string, so the empty case is handled first.
  if (settings.progdir.back() != '/') settings.progdir += '/';
  // The lists are plain file names in the start-up folder: a name with a folder in it, or none at
  // all, would read or write a file elsewhere.
  for (const std::string* name : {&from, &to}) {
    // "." and ".." hold no slash and so need their own test. The source name is checked first, so
    // when both names are bad only the source is reported.
    if (!name->empty() && name->find('/') == std::string::npos && *name != "." && *name != "..")
      continue;
    std::string message = "\"";
    message += common::shownname(*name);
    message += "\" is not a list name: give a file name without extension, in the start-up folder";
    writeprogress(log, TMessageKind::kError, message, "ERROR", 1);
    return std::nullopt;
  }
  TListFiles files{common::resolvenocase(settings.progdir, from + ".txt"),
                   common::resolvenocase(settings.progdir, to + ".txt"),
                   settings.progdir + to + ".txt"};
  const std::string sourcename = settings.progdir + from + ".txt";
  // Only the source has to exist. A missing target is accepted here and later becomes a new file.
  if (!common::fileexists(files.source)) {
    writeprogress(log, TMessageKind::kError, common::shownname(sourcename) + "doesn't exist!",
                  "ERROR", 1);
    return std::nullopt;
  }
  // With one file in both roles, a move would stage it twice in the same change, once with the
  // families added and once with them cut.
  if (samefile(files.source, files.target)) {
    writeprogress(log, TMessageKind::kError,
                  common::shownname(sourcename) + " is both source and target, nothing copied",
                  "ERROR", 1);
    return std::nullopt;
  }
  return files;
}

// True means the command must stop, the reverse of locklistfiles, where true means go on.
bool refuselistset(const TSettings& settings, Screen& screen, TProgressLog& log) {
  const std::string refusal = editrefusal(settings.progdir);
  if (refusal.empty()) return false;
  screen.inform(refusal);
  writeprogress(log, TMessageKind::kError, refusal, "ERROR", 1);
  return true;
}

bool locklistfiles(const TSettings& settings, TProgressLog& log, common::TFolderLocks& locks,
                   const TListFiles& files) {
  // A list may be a link into another folder, and the real file there is the one to protect, so
  // the link's folder is locked as well as progdir. The three folders are often the same one, so
  // take can be asked for a folder it already holds. Locks taken before a refusal stay with the
  // caller's locks object.
  for (const std::string& folder :
       {settings.progdir, common::folderpart(common::linktarget(files.source)),
        common::folderpart(common::linktarget(files.target))}) {
    if (locks.take(folder)) continue;
    writeprogress(log, TMessageKind::kError,
                  "Another kestrom command is using the folder " +
                      common::shownname(folder.empty() ? "./" : folder) +
                      " and its base word files, no file changed",
                  "ERROR", 1);
    return false;
  }
  // Recovery runs only once the locks are held; earlier it could act on a change that another
  // running command is still making.
  const common::TRecovery recovery = common::recoverfolder(settings.progdir);
  for (const std::string& line : recovery.lines)
    writeprogress(log, recovery.blocked ? TMessageKind::kError : TMessageKind::kProgress, line,
                  recovery.blocked ? "ERROR" : "", recovery.blocked ? 1 : 0);
  if (recovery.blocked) return false;
  // Source and target often share a folder; remembering the folders done keeps each from being
  // swept twice.
  std::vector<std::string> cleaned;
  for (const std::string& list : {files.source, files.target}) {
    const std::string folder = common::folderpart(common::linktarget(list));
    if (std::find(cleaned.begin(), cleaned.end(), folder) != cleaned.end()) continue;
    cleaned.push_back(folder);
    for (const std::string& removed : common::removestalestaging(folder))
      writeprogress(log, TMessageKind::kProgress, common::removedleftovermessage(removed), "", 0);
  }
  return true;
}

bool parsecountnumber(std::string_view text, std::int32_t& number) {
  // Ten digits are enough for 2147483647 and keep value at 9999999999 or less, so the 64-bit sum
  // cannot overflow. Leading zeros use up the length too: "0000000005" gives 5, but one more zero
  // is refused.
  if (text.empty() || text.size() > 10) return false;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // Catches ten-digit numbers beyond the range, such as "2147483648". number is set only after
  // this test, so a refused text leaves it untouched.
  if (value > std::numeric_limits<std::int32_t>::max()) return false;
  number = static_cast<std::int32_t>(value);
  return true;
}

std::string badnumbermessage(std::string_view text) {
  return "The number \"" + common::shownname(text) +
         "\" is not a count: give a whole number from 0 to " +
         std::to_string(std::numeric_limits<std::int32_t>::max());
}

std::string shortlist(const std::vector<std::string>& lines) {
  // Twelve lines are all shown; thirteen give the first ten and "and 3 more". kShownFirst must not
  // exceed kShownAll, or the loop could read past the end of lines.
  const std::size_t shown = lines.size() <= kShownAll ? lines.size() : kShownFirst;
  std::string text;
  for (std::size_t i = 0; i < shown; ++i) text += "\r  " + lines[i];
  if (shown < lines.size()) text += "\r  and " + std::to_string(lines.size() - shown) + " more";
  return text;
}

namespace {

std::string familyline(const TPickedFamily& family) {
  std::string line = family.headword + " " + std::to_string(family.count);
  // Without members the total would only repeat the headword's count, so it is left out.
  if (family.members) line += " (family " + std::to_string(family.total) + ")";
  return line;
}

// A family of a dry run, with the counts its test compared: "CAT 0 (family 2): compared 0, 2".
std::string dryrunline(const TPickedFamily& family, bool familytotals) {
  std::string line = familyline(family) + ": compared ";
  // For the family in the example above, a test of totals gives "CAT 0 (family 2): compared 2".
  if (familytotals) return line + std::to_string(family.total);
  for (std::size_t i = 0; i < family.counts.size(); ++i)
    line += (i > 0 ? ", " : "") + std::to_string(family.counts[i]);
  return line;
}

// The first and last lines of the question and of a dry run; the families go between them.
std::string planhead(const TMoveCopyPlan& plan) {
  std::string head = plan.move            ? "Move "
                     : plan.headwordsonly ? "Copy the headword lines of "
                                          : "Copy ";
  head += std::to_string(plan.families.size()) + " of " + std::to_string(plan.familiesread) +
          " families from " + common::shownname(plan.source);
  const std::string target = common::shownname(plan.target);
  // At most one of append and replace is set by movecopybasewords; with neither, the target does
  // not exist yet.
  if (plan.append) return head + " to the end of " + target + ":";
  if (plan.replace) return head + " to " + target + ", replacing all it holds:";
  return head + " to " + target + " (a new file):";
}

std::string plantail(const TMoveCopyPlan& plan) {
  return common::shownname(plan.source) +
         (plan.move ? " is rewritten without them." : " stays as it is.");
}

}  // namespace

std::string comparedcounts(const TMoveCopyOptions& options) {
  const char* test = options.test == TCountTest::kGreaterThan ? "greater than "
                     : options.test == TCountTest::kLessThan  ? "less than "
                                                              : "equal to ";
  // The number appears as it was given, not as parsed: "007" is compared as 7 but is not shortened
  // here.
  if (options.familytotals)
    return "A family goes when its total, the counts of its headword and members added, is " +
           std::string(test) + common::shownname(options.number);
  return "A family goes when one of its words, the headword or a member, has a count " +
         std::string(test) + common::shownname(options.number);
}

std::string movecopyquestion(const TMoveCopyPlan& plan) {
  std::vector<std::string> lines;
  for (const TPickedFamily& family : plan.families) lines.push_back(familyline(family));
  // Each family line brings its own leading "\r", so with no family picked the head is followed
  // directly by the tail.
  return planhead(plan) + shortlist(lines) + "\r" + plantail(plan) + "\rGo on?";
}

TListEditEnd movecopybasewords(TSettings& settings, Screen& screen, TProgressLog& log,
                               const TMoveCopyOptions& options) {
  // A number that is no count would compare as some other one: nothing is read or changed.
  std::int32_t number = 0;
  if (!parsecountnumber(options.number, number)) {
    writeprogress(log, TMessageKind::kError, badnumbermessage(options.number), "ERROR", 1);
    return TListEditEnd::kStopped;
  }
  if (refuselistset(settings, screen, log)) return TListEditEnd::kStopped;
  // The character classes must be loaded before listfamilies and familylines use them to parse the
  // source.
  if (!loadcharclasses(settings, log)) return TListEditEnd::kStopped;
  const auto files = findlistfiles(settings, log, options.from, options.to);
  if (!files) return TListEditEnd::kStopped;
  // From before the source is read until both files are written.
  common::TFolderLocks locks;
  // A dry run takes no locks and so also skips the recovery and clean-up in locklistfiles, which
  // would change files.
  if (!options.dryrun && !locklistfiles(settings, log, locks, *files))
    return TListEditEnd::kStopped;

  TMoveCopyPlan plan;
  plan.source = files->source;
  plan.target = files->targetname;
  // Writing headwords only is a copy even when copywords is false; a move would cut just the
  // headword lines and leave the members without them.
  plan.move = !options.copywords && !options.headwordsonly;
  plan.headwordsonly = options.headwordsonly;
  const bool targetexists = common::fileexists(files->target);
  // Appending to a missing target sets neither append nor replace, which planhead words as "a new
  // file".
  plan.append = options.append && targetexists;
  plan.replace = !options.append && targetexists;

  // The source as its bytes, so that what stays in it and what goes to the target keep their
  // own text; its decoded lines for the parser, which picks the families by their counts.
  const common::TRawText source(common::readbytes(files->source));
  common::TDecodeReport report;
  const std::vector<std::string> lines = source.decodedlines(report);
  reportoutside(log, report);
  // These are indexes into lines, and linein and withoutlines use the same numbers on source, so
  // the two must stay in step.
  std::vector<std::size_t> taken;  // the lines of the picked families, in order
  std::vector<TListFamily> families;
  {
    // The inner braces end place once the list is parsed, so it does not cover later log lines.
    const TLogPlace place(log, common::shownname(files->source));
    families = listfamilies(settings.charclasses, log, lines);
  }
  for (const TListFamily& family : families) {
    ++plan.familiesread;
    const std::int64_t total = family.total();
    // Counts 0 and 2 tested for "equal to 0" pick the family by its words, as one match is enough,
    // but not by its total of 2. Either way the family is picked as a whole.
    const bool selected =
        options.familytotals
            ? passes(options.test, total, number)
            : std::any_of(family.counts.begin(), family.counts.end(),
                          [&](std::int32_t count) { return passes(options.test, count, number); });
    if (!selected) continue;
    plan.families.push_back({std::string(family.head.word.view()), family.head.count, total,
                             family.counts.size() > 1, family.counts});
    for (const std::size_t line :
         familylines(settings.charclasses, family, lines, options.headwordsonly))
      taken.push_back(line);
  }

  if (options.dryrun) {
    writeprogress(log, TMessageKind::kProgress, "Dry run, no file changed:", "", 0);
    writeprogress(log, TMessageKind::kProgress, comparedcounts(options) + ":", "", 0);
    writeprogress(log, TMessageKind::kProgress, planhead(plan), "", 0);
    for (const TPickedFamily& picked : plan.families)
      writeprogress(log, TMessageKind::kProgress, dryrunline(picked, options.familytotals), "", 0);
    writeprogress(log, TMessageKind::kProgress, plantail(plan), "", 1);
    return TListEditEnd::kListed;
  }
  // The locks are still held while the question is open, so another command that takes them cannot
  // change the lists between the plan and the answer.
  if (!screen.confirm(movecopyquestion(plan), TButtons::kOkCancel)) {
    writeprogress(log, TMessageKind::kProgress, "Cancelled, no file changed", "", 1);
    return TListEditEnd::kCancelled;
  }

  // The target and the source change together: a kill or a power cut at any moment leaves both
  // as they were or both changed. The target gets the lines as they stand in the source, in its
  // own encoding.
  common::TFolderCommit change(settings.progdir);
  // The old bytes are read only for an append; starting from an empty string is what drops the old
  // contents on a replace.
  const std::string targetbytes = plan.append ? common::readbytes(files->target) : std::string();
  const common::TEncoding encoding = targetencoding(targetbytes, source.encoding(), plan.append);
  std::vector<std::string> moved;
  moved.reserve(taken.size());
  for (const std::size_t line : taken) moved.push_back(linein(source, line, encoding));
  // An append with no lines leaves the target alone. A replace or a new file is staged even then,
  // so a test that picks nothing still replaces the old target.
  if (!plan.append || !moved.empty())
    change.stage(files->target, {.encoding = common::TEncoding::kWindows1252})
        .write(withlinesadded(targetbytes, encoding, moved));
  // The source loses the lines of the moved families, each with its own line end, and nothing
  // else; a move of nothing leaves it as it is.
  if (plan.move && !taken.empty())
    change.stage(files->source, {.encoding = common::TEncoding::kWindows1252})
        .write(withoutlines(source, taken));
  // Both files must be staged before this call, which puts them in place together. An I/O error
  // leaves the method by exception, so the "Wrote" line is logged only after a commit that
  // succeeded.
  change.commit();
  writeprogress(log, TMessageKind::kProgress,
                "Wrote " + std::to_string(plan.families.size()) + " families out of " +
                    std::to_string(plan.familiesread) + " to file " +
                    common::shownname(files->targetname),
                "", 1);
  return TListEditEnd::kDone;
}

}  // namespace kestrom
