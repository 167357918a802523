// Move/Copy basewords.
#include "kestrom/core/lists/move_copy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/charclasses.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/folder_commit.h"
#include "common/staged_file.h"
#include "common/textfile.h"
#include "kestrom/core/lists/base_file.h"
#include "kestrom/core/lists/list_sets.h"
#include "kestrom/core/run/progress.h"
#include "kestrom/core/scan/scanner.h"

namespace kestrom {

namespace {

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
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return a == b;
}

bool staysinsource(const std::string& line) {
  const TLineKind kind = linekind(line);
  return kind == TLineKind::kEmpty || kind == TLineKind::kComment;
}

}  // namespace

std::optional<TListFiles> findlistfiles(TSettings& settings, TProgressLog& log,
                                        const std::string& from, const std::string& to) {
  if (settings.progdir.empty()) settings.progdir = common::currentdir();
  if (settings.progdir.back() != '/') settings.progdir += '/';
  // The lists are plain file names in the start-up folder: a name with a folder in it, or none at
  // all, would read or write a file elsewhere.
  for (const std::string* name : {&from, &to}) {
    if (!name->empty() && name->find('/') == std::string::npos && *name != "." && *name != "..")
      continue;
    std::string message = "\"";
    message += common::shownname(*name);
    message += "\" is not a list name: give a file name without extension, in the start-up folder";
    writeprogress(log, message, "ERROR", 1);
    return std::nullopt;
  }
  TListFiles files{common::resolvenocase(settings.progdir, from + ".txt"),
                   common::resolvenocase(settings.progdir, to + ".txt"),
                   settings.progdir + to + ".txt"};
  const std::string sourcename = settings.progdir + from + ".txt";
  if (!common::fileexists(files.source)) {
    writeprogress(log, common::shownname(sourcename) + "doesn't exist!", "ERROR", 1);
    return std::nullopt;
  }
  if (samefile(files.source, files.target)) {
    writeprogress(log, common::shownname(sourcename) + " is both source and target, nothing copied",
                  "ERROR", 1);
    return std::nullopt;
  }
  return files;
}

bool refuselistset(const TSettings& settings, Screen& screen, TProgressLog& log) {
  const std::string refusal = editrefusal(settings.progdir);
  if (refusal.empty()) return false;
  screen.inform(refusal);
  writeprogress(log, refusal, "ERROR", 1);
  return true;
}

bool locklistfiles(const TSettings& settings, TProgressLog& log, common::TFolderLocks& locks,
                   const TListFiles& files) {
  for (const std::string& folder :
       {settings.progdir, common::folderpart(common::linktarget(files.source)),
        common::folderpart(common::linktarget(files.target))}) {
    if (locks.take(folder)) continue;
    writeprogress(log,
                  "Another kestrom command is using the folder " +
                      common::shownname(folder.empty() ? "./" : folder) +
                      " and its base word files, no file changed",
                  "ERROR", 1);
    return false;
  }
  const common::TRecovery recovery = common::recoverfolder(settings.progdir);
  for (const std::string& line : recovery.lines)
    writeprogress(log, line, recovery.blocked ? "ERROR" : "", recovery.blocked ? 1 : 0);
  if (recovery.blocked) return false;
  std::vector<std::string> cleaned;
  for (const std::string& list : {files.source, files.target}) {
    const std::string folder = common::folderpart(common::linktarget(list));
    if (std::find(cleaned.begin(), cleaned.end(), folder) != cleaned.end()) continue;
    cleaned.push_back(folder);
    for (const std::string& removed : common::removestalestaging(folder))
      writeprogress(log, common::removedleftovermessage(removed), "", 0);
  }
  return true;
}

std::string shortlist(const std::vector<std::string>& lines) {
  const std::size_t shown = lines.size() <= kShownAll ? lines.size() : kShownFirst;
  std::string text;
  for (std::size_t i = 0; i < shown; ++i) text += "\r  " + lines[i];
  if (shown < lines.size()) text += "\r  and " + std::to_string(lines.size() - shown) + " more";
  return text;
}

namespace {

std::string familyline(const TPickedFamily& family) {
  std::string line = family.headword + " " + std::to_string(family.count);
  if (family.members) line += " (family " + std::to_string(family.total) + ")";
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
  if (plan.append) return head + " to the end of " + target + ":";
  if (plan.replace) return head + " to " + target + ", replacing all it holds:";
  return head + " to " + target + " (a new file):";
}

std::string plantail(const TMoveCopyPlan& plan) {
  return common::shownname(plan.source) +
         (plan.move ? " is rewritten without them." : " stays as it is.");
}

}  // namespace

std::string movecopyquestion(const TMoveCopyPlan& plan) {
  std::vector<std::string> lines;
  for (const TPickedFamily& family : plan.families) lines.push_back(familyline(family));
  return planhead(plan) + shortlist(lines) + "\r" + plantail(plan) + "\rGo on?";
}

TListEditEnd movecopybasewords(TSettings& settings, Screen& screen, TProgressLog& log,
                               const TMoveCopyOptions& options) {
  if (refuselistset(settings, screen, log)) return TListEditEnd::kStopped;
  if (!loadcharclasses(settings, log)) return TListEditEnd::kStopped;
  const auto files = findlistfiles(settings, log, options.from, options.to);
  if (!files) return TListEditEnd::kStopped;
  // From before the source is read until both files are written.
  common::TFolderLocks locks;
  if (!options.dryrun && !locklistfiles(settings, log, locks, *files))
    return TListEditEnd::kStopped;
  std::int32_t number = 0;
  if (!common::parseinteger(options.number, number)) number = 0;

  TMoveCopyPlan plan;
  plan.source = files->source;
  plan.target = files->targetname;
  plan.move = !options.copywords && !options.headwordsonly;
  plan.headwordsonly = options.headwordsonly;
  const bool targetexists = common::fileexists(files->target);
  plan.append = options.append && targetexists;
  plan.replace = !options.append && targetexists;

  common::TTextLines source = common::readtext(files->source);
  reportoutside(log, source.report);
  std::vector<std::string>& lines = source.lines;
  // The picked families: their span of source lines and their lines as the target gets them.
  struct TSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    std::vector<std::string> family;
  };
  std::vector<TSpan> spans;
  std::size_t index = 0;
  TBaseEntry head;
  TBaseEntry member;
  std::vector<std::string> family;
  while (nextheadword(settings.charclasses, log, lines, index, head)) {
    const std::size_t start = index - 1;
    ++plan.familiesread;
    family.assign(1, entryline(head));
    std::int64_t total = head.count;
    bool selected = !options.familytotals && passes(options.test, head.count, number);
    while (nextmember(settings.charclasses, log, lines, index, member)) {
      family.push_back(entryline(member));
      total += member.count;
      if (!options.familytotals && passes(options.test, member.count, number)) selected = true;
    }
    if (options.familytotals && passes(options.test, total, number)) selected = true;
    if (!selected) continue;
    plan.families.push_back({std::string(head.word.view()), head.count, total, family.size() > 1});
    spans.push_back({start, index, std::move(family)});
  }

  if (options.dryrun) {
    writeprogress(log, "Dry run, no file changed:", "", 0);
    writeprogress(log, planhead(plan), "", 0);
    for (const TPickedFamily& picked : plan.families) writeprogress(log, familyline(picked), "", 0);
    writeprogress(log, plantail(plan), "", 1);
    return TListEditEnd::kListed;
  }
  if (!screen.confirm(movecopyquestion(plan), true)) {
    writeprogress(log, "Cancelled, no file changed", "", 1);
    return TListEditEnd::kCancelled;
  }

  // The target and the source change together: a kill or a power cut at any moment leaves both
  // as they were or both changed.
  common::TFolderCommit change(settings.progdir);
  auto writefamilies = [&](common::TextWriter& out) {
    for (const TSpan& span : spans) {
      for (const std::string& line : span.family) {
        out.writeline(line);
        if (options.headwordsonly) break;
      }
    }
  };
  const common::TEncoding encoding = common::appendencoding(files->target, source.encoding);
  writefamilies(change.stage(files->target, {.encoding = encoding, .keepbytes = plan.append}));

  if (plan.move) {
    // Each picked family leaves the source but for its comment and empty lines.
    std::size_t kept = 0;
    auto keep = [&lines, &kept](std::size_t i) {
      if (kept != i) lines[kept] = std::move(lines[i]);
      ++kept;
    };
    std::size_t next = 0;
    for (const TSpan& span : spans) {
      for (; next < span.start; ++next) keep(next);
      for (; next < span.end; ++next)
        if (staysinsource(lines[next])) keep(next);
    }
    for (; next < lines.size(); ++next) keep(next);
    lines.resize(kept);
    common::TextWriter& rewritten = change.stage(files->source, {.encoding = source.encoding});
    for (const std::string& line : lines) rewritten.writeline(line);
    rewritten.endline();
  }
  change.commit();
  writeprogress(log,
                "Wrote " + std::to_string(plan.families.size()) + " families out of " +
                    std::to_string(plan.familiesread) + " to file " +
                    common::shownname(files->targetname),
                "", 1);
  return TListEditEnd::kDone;
}

}  // namespace kestrom
