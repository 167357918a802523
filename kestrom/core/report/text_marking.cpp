// Text marking.
#include "kestrom/core/report/text_marking.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/codepage.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/staged_file.h"
#include "common/textfile.h"
#include "kestrom/core/context/progress.h"
#include "kestrom/core/lists/base_lists.h"
#include "kestrom/core/scan/token_stream.h"
#include "kestrom/core/store/family_tree.h"

namespace kestrom {

std::string listmark(int list) {
  if (list == 1) return "";
  if (list == kNoList) return "<!>";
  std::string mark(1, '<');
  mark += std::to_string(list);
  mark += '>';
  return mark;
}

namespace {

// Writes the marked copy of a text as its lines come, part by part: each word's mark after its
// whole run of word characters, a line trimmed of the blanks and control characters at its ends,
// and a line that starts with # copied as it is. No line is held whole: only the blanks at the end
// of a part wait, until the line goes on or ends without them.
class TTextMarker {
 public:
  // unicode: the text is UTF-8 or UTF-16, and its lines are written from the file's own
  // characters, so that what Windows-1252 lacks comes out as it was.
  TTextMarker(const TListRun& run, common::TextWriter& out, bool unicode)
      : run_(run),
        out_(out),
        unicode_(unicode),
        upper_(run.settings.charclasses, common::kUpper1252.map) {}

  // Writes the marked copy of text's lines, cut by the scan's token stream; a comment is a line
  // whose first byte is #.
  void mark(common::LineReader& text) {
    TTokenStream stream(text, upper_, {.comment = TTokenRule::TComment::kFirstByte});
    while (stream.nextpart()) add(stream, text.rawline());
  }

 private:
  // The part the stream read last: as decoded, raw its UTF-8 (for a unicode text).
  void add(TTokenStream& stream, std::string_view raw) {
    const std::string_view part = stream.part().text;
    const bool whole = stream.part().whole;
    part_ = part;
    raw_ = raw;
    if (atstart_) {
      atstart_ = false;
      leading_ = true;
      pending_.clear();
    }
    if (stream.part().comment) {
      if (unicode_)
        out_.writeutf8(raw);
      else
        out_.write(part);
      endpart(whole);
      return;
    }
    if (unicode_) common::utf8offsets(raw, offsets_);
    std::size_t begin = 0;
    std::size_t end = part.size();
    if (leading_) {
      while (begin < end && blank(begin)) ++begin;
      if (begin == end) {
        endpart(whole);
        return;
      }
      leading_ = false;
    }
    if (whole)
      while (end > begin && blank(end - 1)) --end;
    TToken token;
    std::size_t from = begin;
    while (stream.nexttoken(token)) {
      copy(from, token.end);
      out_.write(pending_);
      pending_.clear();
      out_.write(listmark(checklistnum(
          run_.treerun(), run_.trees.typeroots[static_cast<unsigned char>(token.stored[0])],
          token.stored)));
      from = token.end;
    }
    copy(from, end);
    endpart(whole);
  }

  static bool control(char c) { return static_cast<unsigned char>(c) <= 32; }
  // Whether character i of the part is a blank or control character to trim; in a unicode text a
  // character read as a space is the text's own, not a blank.
  bool blank(std::size_t i) const {
    if (!control(part_[i])) return false;
    return !unicode_ || (offsets_[i + 1] - offsets_[i] == 1 && control(raw_[offsets_[i]]));
  }
  // Writes characters [from, to) of the part as the text has them.
  void writepart(std::size_t from, std::size_t to) {
    if (unicode_)
      out_.writeutf8(raw_.substr(offsets_[from], offsets_[to] - offsets_[from]));
    else
      out_.write(part_.substr(from, to - from));
  }
  // As writepart, but the blanks at the end wait in pending_ for what follows them.
  void copy(std::size_t from, std::size_t to) {
    std::size_t last = to;
    while (last > from && blank(last - 1)) --last;
    if (last > from) {
      out_.write(pending_);
      pending_.clear();
      writepart(from, last);
    }
    // A blank is one byte of the part, the same in the text.
    pending_.append(part_.substr(last, to - last));
  }
  void endpart(bool whole) {
    if (!whole) return;
    pending_.clear();
    out_.endline();
    atstart_ = true;
  }

  const TListRun& run_;
  common::TextWriter& out_;
  const bool unicode_;
  const common::TMappedTableLens upper_;
  std::string_view part_;
  std::string_view raw_;
  std::vector<std::uint32_t> offsets_;  // where each character of the part begins in raw_
  bool atstart_ = true;                 // the next part starts a line
  bool leading_ = false;                // nothing but blanks of the line written yet
  std::string pending_;                 // blanks at the end of the last part
};

}  // namespace

void marktexts(const TListRun& run, Screen& screen, std::vector<std::string>& written,
               const std::vector<std::string>& lines) {
  writeprogress(run.log, TMessageKind::kProgress, "", "", 0);
  for (const std::string& name : lines) {
    // Its marked copy would replace a file of the run, as the run said before it began.
    const auto& unmarked = run.control.unmarked;
    if (std::find(unmarked.begin(), unmarked.end(), name) != unmarked.end()) continue;
    // A document's marked copy is of its extracted text, whole.
    run.control.intake.whole(name);
    common::LineReader text(run.control.intake.textpath(name), common::LineRule::kAnyLineEnd);
    text.keeprawlines();
    const std::string markname = common::changeextension(name, ".mrk");
    if (markname == name || common::samefile(markname, name)) {
      writeprogress(run.log, TMessageKind::kError,
                    "File " + common::shownname(name) + " would be its own marked copy, not marked",
                    "ERROR", 0);
      run.control.failed = true;
      continue;
    }
    // Marking must not replace a text still to be marked, a base word file or the results.
    if (run.control.readsfile(markname) || common::samefile(markname, run.settings.resultsname)) {
      writeprogress(run.log, TMessageKind::kError,
                    "File " + common::shownname(markname) + " is a file the run reads, " +
                        common::shownname(name) + " not marked",
                    "ERROR", 0);
      run.control.failed = true;
      continue;
    }
    if (common::fileexists(markname) && !run.options.optoverwrite &&
        !screen.confirm("File " + common::shownname(markname) + " exists. Overwrite?",
                        TButtons::kOkCancel))
      continue;
    writeprogress(run.log, TMessageKind::kProgress, "Marking file: " + common::shownname(name), "",
                  0);
    writeprogress(run.log, TMessageKind::kProgress, "    as " + common::shownname(markname), "", 0);
    // The marked copy is written in its text's encoding, with the text's byte-order mark, beside
    // its place and put there once whole.
    common::TStagedFile staged(markname, {.encoding = text.encoding()});
    common::TextWriter& mark = staged.out();
    mark.endline();
    mark.writeline("Unmarked words are in Basewrd1.txt");
    for (int k = 2; k <= run.lists.basefilecount; ++k)
      mark.writeline("Words marked with <" + std::to_string(k) + "> are in Basewrd" +
                     std::to_string(k) + ".txt");
    for (int k = run.lists.basefilecount + 1; k <= listcount(run.lists); ++k)
      mark.writeline("Words marked with <" + std::to_string(k) + "> are in " +
                     common::shownname(basefilepath(run.lists, k)));
    mark.writeline("Words marked with <!> are not in any of the lists");
    mark.endline();
    TTextMarker marker(run, mark, common::isunicode(text.encoding()));
    marker.mark(text);
    staged.commit();
    written.push_back(markname);
  }
}

}  // namespace kestrom
