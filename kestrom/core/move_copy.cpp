// Move/Copy basewords.
#include "kestrom/core/move_copy.h"

#include <sys/stat.h>

#include <cstdint>
#include <vector>

#include "common/charclasses.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "kestrom/core/base_file.h"
#include "kestrom/core/progress.h"
#include "kestrom/core/scanner.h"

namespace kestrom {

namespace {

// Both inequalities are strict: with number 5, a count of 5 passes kEqualTo alone.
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
  // Device and inode are compared because two different paths can reach one file through a link,
  // which comparing the names would miss.
  struct stat sa;
  struct stat sb;
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return a == b;
}

// Tells which lines inside a moved family's range survive in the source; the headword and member
// lines go.
bool staysinsource(const std::string& line) {
  const TLineKind kind = linekind(line);
  return kind == TLineKind::kEmpty || kind == TLineKind::kComment;
}

}  // namespace

std::optional<TListFiles> findlistfiles(TRunContext& rc, const std::string& from,
                                        const std::string& to) {
  // The directory is filled in before back() is called, which needs a non-empty string. Both
  // changes stay in the settings, so later commands see the completed path with its slash.
  if (rc.settings.progdir.empty()) rc.settings.progdir = common::currentdir();
  if (rc.settings.progdir.back() != '/') rc.settings.progdir += '/';
  TListFiles files{common::resolvenocase(rc.settings.progdir, from + ".txt"),
                   common::resolvenocase(rc.settings.progdir, to + ".txt"),
                   rc.settings.progdir + to + ".txt"};
  const std::string sourcename = rc.settings.progdir + from + ".txt";
  if (!common::fileexists(files.source)) {
    writeprogress(rc, common::shownname(sourcename) + "doesn't exist!", "ERROR", 1);
    return std::nullopt;
  }
  // This must be settled before the target is opened: with one file in both roles, the final
  // rewrite from the lines in memory would overwrite whatever had been written to it as target.
  if (samefile(files.source, files.target)) {
    writeprogress(rc, common::shownname(sourcename) + " is both source and target, nothing copied",
                  "ERROR", 1);
    return std::nullopt;
  }
  return files;
}

bool movecopybasewords(TRunContext& rc, const TMoveCopyOptions& options) {
  if (!loadcharclasses(rc)) return false;
  const auto files = findlistfiles(rc, options.from, options.to);
  if (!files) return false;
  std::int32_t number = 0;
  if (!common::parseinteger(options.number, number)) number = 0;

  // Writing headwords only rules out a move, since the members would be taken from the source
  // without having reached the target.
  const bool move = !options.copywords && !options.headwordsonly;
  // The whole source is held in memory. A move edits these lines while the file on disk keeps
  // every family until the target is closed.
  common::TTextLines source = common::readtext(files->source);
  reportoutside(rc, source.report);
  std::vector<std::string>& lines = source.lines;
  common::TextWriter out(files->target, options.append && common::fileexists(files->target),
                         common::appendencoding(files->target, source.encoding));
  std::size_t index = 0;
  int familiesread = 0;
  int familiesselected = 0;
  TBaseEntry head;
  TBaseEntry member;
  std::vector<std::string> family;
  while (nextheadword(rc, lines, index, head)) {
    // nextheadword leaves index just past the headword line, so a headword at 4 gives index 5 and
    // start 4. nextmember then advances index over the rest of the family.
    const std::size_t start = index - 1;
    ++familiesread;
    family.assign(1, entryline(head));
    std::int64_t total = head.count;
    // Without familytotals one passing word selects the whole family. Testing for equal to 0, a
    // head with 5 and members with 0 and 2 is selected through the first member; with familytotals
    // the total of 7 is tested and it is not.
    bool selected = !options.familytotals && passes(options.test, head.count, number);
    while (nextmember(rc, lines, index, member)) {
      family.push_back(entryline(member));
      total += member.count;
      if (!options.familytotals && passes(options.test, member.count, number)) selected = true;
    }
    // The total is complete only after the last member, so this test cannot be made inside the
    // loop.
    if (options.familytotals && passes(options.test, total, number)) selected = true;
    if (!selected) continue;
    ++familiesselected;
    for (const std::string& line : family) {
      out.writeline(line);
      if (options.headwordsonly) break;
    }
    if (move) {
      std::size_t kept = start;
      for (std::size_t i = start; i < index; ++i)
        if (staysinsource(lines[i])) lines[kept++] = std::move(lines[i]);
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(kept),
                  lines.begin() + static_cast<std::ptrdiff_t>(index));
      // The first unread line has slid down to kept; leaving index as it was would skip lines of
      // the following families.
      index = kept;
    }
  }
  out.close();

  if (move) {
    // The rewrite uses the encoding the source was read with, whatever the target's is, and takes
    // place even when no family was selected.
    common::replacefile(
        files->source,
        [&lines](common::TextWriter& rewritten) {
          for (const std::string& line : lines) rewritten.writeline(line);
          rewritten.endline();
        },
        source.encoding);
  }
  writeprogress(rc,
                "Wrote " + std::to_string(familiesselected) + " families out of " +
                    std::to_string(familiesread) + " to file " +
                    common::shownname(files->targetname),
                "", 1);
  return true;
}

}  // namespace kestrom
