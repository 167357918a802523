// Make headword list.
#include "kestrom/core/headword_list.h"

#include "common/codepage.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "kestrom/core/move_copy.h"
#include "kestrom/core/node_store.h"
#include "kestrom/core/progress.h"

namespace kestrom {

namespace {
constexpr std::size_t kLineLimit = 255;

bool ismarker(char c) { return c == '\t' || c == ' ' || c == '*'; }
}  // namespace

// The word runs from the first non-marker character to the first digit, so blanks inside it are
// kept: "\tice cream 12" gives member true and the word "ICE CREAM".
TSplitEntry splitentry(std::string_view line) {
  TSplitEntry entry;
  entry.valid = true;
  entry.member = !line.empty() && ismarker(line[0]);
  std::size_t pos = 0;
  if (entry.member)
    while (pos < line.size() && ismarker(line[pos])) ++pos;
  std::size_t end = pos;
  while (end < line.size() && !(line[end] >= '0' && line[end] <= '9')) ++end;
  entry.word.assign(line.substr(pos, std::min<std::size_t>(end - pos, TShortText::kMax)));
  // Tested before the trim below: a line such as "***" or "12" leaves nothing between markers and
  // digits and is reported as not valid.
  if (entry.word.empty()) {
    entry.valid = false;
    return entry;
  }
  // The cast matters where char is signed: accented letters would be negative there and be trimmed
  // as if they were blanks.
  while (!entry.word.empty() && static_cast<unsigned char>(entry.word.back()) <= 32)
    entry.word.pop_back();
  common::uppercase1252(entry.word);
  return entry;
}

bool makeheadwordlist(TRunContext& rc, const THeadwordOptions& options) {
  const auto files = findlistfiles(rc, options.from, options.to);
  if (!files) return false;
  common::LineReader in(files->source);
  common::TextWriter out(files->target, common::fileexists(files->target),
                         common::appendencoding(files->target, in.encoding()));
  int written = 0;
  std::string_view line;
  while (in.next(line)) {
    // Cutting comes first, so text past byte 255 plays no part in the split.
    line = line.substr(0, kLineLimit);
    if (line.empty() || line[0] == '#') continue;
    const TSplitEntry entry = splitentry(line);
    // Members and lines without a word are passed over here, so written counts headword lines
    // alone.
    if (!entry.valid || entry.member) continue;
    out.writeline(entry.word);
    ++written;
  }
  out.close();
  reportoutside(rc, in.report());
  writeprogress(rc,
                "Wrote " + std::to_string(written) + " Headwords to file " +
                    common::shownname(files->targetname),
                "", 1);
  return true;
}

}  // namespace kestrom
