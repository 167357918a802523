// Text marking.
#include "kestrom/core/text_marking.h"

#include "common/codepage.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "kestrom/core/base_lists.h"
#include "kestrom/core/family_tree.h"
#include "kestrom/core/progress.h"
#include "kestrom/core/run_driver.h"
#include "kestrom/core/scanner.h"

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

// Where the marks of a line go: the line is trimmed to [first, last), and each word's mark goes
// right after the word, at index at.
struct TLineMarks {
  std::size_t first = 0;
  std::size_t last = 0;
  std::vector<std::pair<std::size_t, std::string>> marks;
};

template <class Blank>
TLineMarks findmarks(TRunContext& rc, const std::string& line, Blank blank) {
  TLineMarks found;
  found.last = line.size();
  while (found.first < found.last && blank(found.first)) ++found.first;
  while (found.last > found.first && blank(found.last - 1)) --found.last;
  const std::string upper =
      common::uppercased1252(line.substr(found.first, found.last - found.first));
  int pos = 1;
  TShortText word;
  while (nextword(rc.settings.charclasses, upper, pos, word)) {
    found.marks.emplace_back(
        found.first + static_cast<std::size_t>(pos - 1),
        listmark(checklistnum(rc, rc.trees.typeroots[static_cast<unsigned char>(word.chars[0])],
                              word.view())));
  }
  return found;
}

bool control(char c) { return static_cast<unsigned char>(c) <= 32; }

// Writes the marked form of a line of a UTF-8 or UTF-16 text from the text's own characters, so
// that what Windows-1252 lacks comes out as it was: line is the decoded line, raw its UTF-8.
void writemarkedraw(TRunContext& rc, const std::string& line, std::string_view raw,
                    std::vector<std::uint32_t>& offsets, common::TextWriter& out) {
  if (line.empty() || line[0] == '#') {
    out.writeutf8(raw);
    out.endline();
    return;
  }
  common::utf8offsets(raw, offsets);
  // A character read as a space is the text's own, not a blank to trim.
  const TLineMarks found = findmarks(rc, line, [&](std::size_t i) {
    return control(line[i]) && offsets[i + 1] - offsets[i] == 1 && control(raw[offsets[i]]);
  });
  std::size_t from = found.first;
  for (const auto& [at, mark] : found.marks) {
    out.writeutf8(raw.substr(offsets[from], offsets[at] - offsets[from]));
    out.write(mark);
    from = at;
  }
  out.writeutf8(raw.substr(offsets[from], offsets[found.last] - offsets[from]));
  out.endline();
}

}  // namespace

std::string markline(TRunContext& rc, const std::string& line) {
  if (line.empty() || line[0] == '#') return line;
  const TLineMarks found = findmarks(rc, line, [&](std::size_t i) { return control(line[i]); });
  std::string marked;
  marked.reserve(line.size() + line.size() / 2);
  std::size_t from = found.first;
  for (const auto& [at, mark] : found.marks) {
    marked.append(line, from, at - from);
    marked += mark;
    from = at;
  }
  marked.append(line, from, found.last - from);
  return marked;
}

void marktexts(TRunContext& rc, const std::vector<std::string>& lines) {
  writeprogress(rc, "", "", 0);
  for (const std::string& name : lines) {
    common::LineReader text(name);
    text.keeprawlines();
    const std::string markname = common::changeextension(name, ".mrk");
    if (markname == name || common::samefile(markname, name)) {
      writeprogress(rc,
                    "File " + common::shownname(name) + " would be its own marked copy, not marked",
                    "ERROR", 0);
      rc.control.failed = true;
      continue;
    }
    // Marking must not replace a text still to be marked, a base word file or the results.
    if (readsfile(rc, markname) || common::samefile(markname, rc.settings.resultsname)) {
      writeprogress(rc,
                    "File " + common::shownname(markname) + " is a file the run reads, " +
                        common::shownname(name) + " not marked",
                    "ERROR", 0);
      rc.control.failed = true;
      continue;
    }
    if (common::fileexists(markname) && !rc.options.optoverwrite &&
        !rc.screen.confirm("File " + common::shownname(markname) + " exists. Overwrite?", true))
      continue;
    writeprogress(rc, "Marking file: " + common::shownname(name), "", 0);
    writeprogress(rc, "    as " + common::shownname(markname), "", 0);
    // The marked copy is written in its text's encoding, with the text's byte-order mark.
    common::TextWriter mark(markname, false, text.encoding());
    mark.endline();
    mark.writeline("Unmarked words are in Basewrd1.txt");
    for (int k = 2; k <= rc.settings.basefilecount; ++k)
      mark.writeline("Words marked with <" + std::to_string(k) + "> are in Basewrd" +
                     std::to_string(k) + ".txt");
    for (int k = rc.settings.basefilecount + 1; k <= listcount(rc.settings); ++k)
      mark.writeline("Words marked with <" + std::to_string(k) + "> are in " +
                     common::shownname(basefilepath(rc, k)));
    mark.writeline("Words marked with <!> are not in any of the lists");
    mark.endline();
    std::string_view line;
    std::string current;
    std::vector<std::uint32_t> offsets;
    const bool unicode = common::isunicode(text.encoding());
    while (text.next(line)) {
      current.assign(line);
      if (unicode)
        writemarkedraw(rc, current, text.rawline(), offsets, mark);
      else
        mark.writeline(markline(rc, current));
    }
    mark.close();
    rc.files.written.push_back(markname);
  }
}

}  // namespace kestrom
