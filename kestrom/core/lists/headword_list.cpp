// Make headword list.
#include "kestrom/core/lists/headword_list.h"

#include <utility>

#include "common/codepage.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "kestrom/core/context/progress.h"
#include "kestrom/core/store/node_store.h"

namespace kestrom {

namespace {
// Copies the headwords of a base word file to the end of a plain word list. makeheadwordlist
// settles the two files, locks them unless it is a dry run, and collects the headwords in memory
// by passing each line through splitentry. Only then does it list them, or ask and append them, so
// the number shown in the question is the number written.
constexpr std::size_t kLineLimit = 255;

bool ismarker(char c) { return c == '\t' || c == ' ' || c == '*'; }
}  // namespace

// For "\tabandoned 3" the marker is skipped, the text up to the digit is "abandoned " and the
// result is the member ABANDONED. A line without a digit is taken to its end; "25 abandon" has
// nothing before its digit and is not valid.
TSplitEntry splitentry(std::string_view line) {
  TSplitEntry entry;
  entry.valid = true;
  entry.member = !line.empty() && ismarker(line[0]);
  std::size_t pos = 0;
  if (entry.member)
    while (pos < line.size() && ismarker(line[pos])) ++pos;
  std::size_t end = pos;
  while (end < line.size() && !(line[end] >= '0' && line[end] <= '9')) ++end;
  // The cut to 30 comes before the trimming, so blanks inside the first 30 characters count
  // towards the limit.
  entry.word.assign(line.substr(pos, std::min<std::size_t>(end - pos, TShortText::kMax)));
  if (entry.word.empty()) {
    entry.valid = false;
    return entry;
  }
  // The cast matters where char is signed: accented letters from 0x80 up would otherwise compare
  // as negative and be trimmed off the end of the word.
  while (!entry.word.empty() && static_cast<unsigned char>(entry.word.back()) <= 32)
    entry.word.pop_back();
  common::uppercase1252(entry.word);
  return entry;
}

std::string headwordquestion(const std::string& source, const std::string& target,
                             bool targetexists, const std::vector<std::string>& headwords) {
  return "Append " + std::to_string(headwords.size()) + " headwords of " +
         common::shownname(source) + (targetexists ? " to the end of " : " to the new file ") +
         common::shownname(target) + ":" + shortlist(headwords) + "\rGo on?";
}

TListEditEnd makeheadwordlist(TSettings& settings, Screen& screen, TProgressLog& log,
                              const THeadwordOptions& options) {
  if (refuselistset(settings, screen, log)) return TListEditEnd::kStopped;
  const auto files = findlistfiles(settings, log, options.from, options.to);
  if (!files) return TListEditEnd::kStopped;
  // From before the source is read until the headword list is written.
  common::TFolderLocks locks;
  // A dry run writes nothing, so it goes ahead without the locks.
  if (!options.dryrun && !locklistfiles(settings, log, locks, *files))
    return TListEditEnd::kStopped;
  common::LineReader in(files->source, common::LineRule::kAnyLineEnd);
  std::vector<std::string> headwords;
  std::string_view line;
  while (in.next(line)) {
    line = line.substr(0, kLineLimit);
    if (line.empty() || line[0] == '#') continue;
    TSplitEntry entry = splitentry(line);
    if (!entry.valid || entry.member) continue;
    headwords.push_back(std::move(entry.word));
  }
  // Looked up before anything is appended, since appending creates a missing target and the
  // question has to tell the two cases apart.
  const bool targetexists = common::fileexists(files->target);

  if (options.dryrun) {
    // The reader's report is passed on only after the whole source is read, and in each of the
    // three endings: listed, cancelled and done.
    reportoutside(log, in.report());
    writeprogress(log, TMessageKind::kProgress, "Dry run, no file changed:", "", 0);
    writeprogress(log, TMessageKind::kProgress,
                  "Append " + std::to_string(headwords.size()) + " headwords of " +
                      common::shownname(files->source) +
                      (targetexists ? " to the end of " : " to the new file ") +
                      common::shownname(files->targetname) + ":",
                  "", 0);
    for (const std::string& word : headwords)
      writeprogress(log, TMessageKind::kProgress, word, "", 0);
    return TListEditEnd::kListed;
  }
  // Cancel returns before the target is opened, so no empty file is left behind.
  if (!screen.confirm(headwordquestion(files->source, files->targetname, targetexists, headwords),
                      TButtons::kOkCancel)) {
    reportoutside(log, in.report());
    writeprogress(log, TMessageKind::kProgress, "Cancelled, no file changed", "", 1);
    return TListEditEnd::kCancelled;
  }

  common::appendtofile(
      files->target,
      [&headwords](common::TextWriter& out) {
        for (const std::string& word : headwords) out.writeline(word);
      },
      common::appendencoding(files->target, in.encoding()));
  reportoutside(log, in.report());
  writeprogress(log, TMessageKind::kProgress,
                "Wrote " + std::to_string(headwords.size()) + " Headwords to file " +
                    common::shownname(files->targetname),
                "", 1);
  return TListEditEnd::kDone;
}

}  // namespace kestrom
