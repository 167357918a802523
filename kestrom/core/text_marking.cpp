// Text marking.
#include "kestrom/core/text_marking.h"

#include "common/codepage.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "kestrom/core/family_tree.h"
#include "kestrom/core/progress.h"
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

std::string markline(TRunContext& rc, const std::string& line) {
  if (line.empty() || line[0] == '#') return line;
  std::size_t first = 0;
  std::size_t last = line.size();
  while (first < last && static_cast<unsigned char>(line[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(line[last - 1]) <= 32) --last;
  const std::string trimmed = line.substr(first, last - first);
  const std::string upper = common::uppercased1252(trimmed);
  std::string marked;
  marked.reserve(trimmed.size() + trimmed.size() / 2);
  int from = 1;
  int pos = 1;
  TShortText word;
  while (nextword(rc.charclasses, upper, pos, word)) {
    marked.append(trimmed, static_cast<std::size_t>(from - 1),
                  static_cast<std::size_t>(pos - from));
    marked += listmark(
        checklistnum(rc, rc.typeroots[static_cast<unsigned char>(word.chars[0])], word.view()));
    from = pos;
  }
  marked.append(trimmed, static_cast<std::size_t>(from - 1), std::string::npos);
  return marked;
}

void marktexts(TRunContext& rc, const std::vector<std::string>& lines) {
  writeprogress(rc, "", "", 0);
  for (const std::string& name : lines) {
    common::LineReader text(name);
    const std::string markname = common::changeextension(name, ".mrk");
    if (markname == name) {
      writeprogress(rc, "File " + common::shownname(name) + " would be its own marked copy, not marked",
                    "ERROR", 0);
      continue;
    }
    if (common::fileexists(markname) && !rc.optoverwrite &&
        !rc.screen.confirm("File " + common::shownname(markname) + " exists. Overwrite?", true))
      continue;
    writeprogress(rc, "Marking file: " + common::shownname(name), "", 0);
    writeprogress(rc, "    as " + common::shownname(markname), "", 0);
    // The marked copy is written in its text's encoding, with the text's byte-order mark.
    common::TextWriter mark(markname, false, text.encoding());
    mark.endline();
    mark.writeline("Unmarked words are in Basewrd1.txt");
    for (int k = 2; k <= rc.basefilecount; ++k)
      mark.writeline("Words marked with <" + std::to_string(k) + "> are in Basewrd" +
                     std::to_string(k) + ".txt");
    mark.writeline("Words marked with <!> are not in any of the lists");
    mark.endline();
    std::string_view line;
    std::string current;
    while (text.next(line)) {
      current.assign(line);
      mark.writeline(markline(rc, current));
    }
    mark.close();
  }
}

}  // namespace kestrom
