// Word scanner and the scan of an input file.
#include "kestrom/core/scanner.h"

#include "common/codepage.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "common/word_cutter.h"
#include "kestrom/core/progress.h"
#include "kestrom/core/word_tree.h"

namespace kestrom {

bool loadcharclasses(TRunContext& rc) {
  common::TDecodeReport report;
  const std::string path = common::resolvenocase(rc.settings.progdir, kClassFileName);
  common::loadcharclasses(rc.settings.charclasses, path, common::TDefaultClasses::kProfiler,
                          &report);
  reportoutside(rc, report);
  for (int c = 1; c < kFirstRootCode; ++c)
    if (rc.settings.charclasses.cls[c] >= 2) rc.settings.charclasses.cls[c] = 1;
  if (rc.settings.charclasses.anywordstart()) return true;
  writeprogress(rc, common::nowordstartmessage(path), "ERROR", 0);
  return false;
}

bool nextword(const common::TCharClasses& classes, std::string_view line, int& pos,
              TShortText& word) {
  word.clear();
  const int length = static_cast<int>(line.size());
  if (pos > length) return false;
  auto at = static_cast<std::size_t>(pos - 1);
  const std::size_t len = common::cutword<TShortText::kMax, common::TLongRun::kSplit>(
      common::TClassLens{classes}, line.data(), line.size(), at, word.chars);
  word.len = static_cast<std::uint8_t>(len);
  pos = len == 0 ? length + 1 : static_cast<int>(at) + 1;
  return len != 0;
}

namespace {

bool iswordperfect(std::string_view first) {
  return first.size() >= 2 && static_cast<unsigned char>(first[0]) == 255 &&
         common::upcase1252(first[1]) == 'W';
}

std::string_view trimcontrols(std::string_view line) {
  while (!line.empty() && static_cast<unsigned char>(line.front()) <= 32) line.remove_prefix(1);
  while (!line.empty() && static_cast<unsigned char>(line.back()) <= 32) line.remove_suffix(1);
  return line;
}

}  // namespace

void scanfile(TRunContext& rc, const std::string& name) {
  // A run stopped by an earlier file scans no more.
  if (rc.control.stoprun) return;
  common::LineReader reader(name);
  std::string_view line;
  if (reader.next(line) && iswordperfect(line)) {
    rc.control.skipped.push_back({name, "a Word Perfect file, skipped"});
    writeprogress(rc, "File " + common::shownname(name) + " is a Word Perfect File, skipping!",
                  "ERROR ", 0);
    writeprogress(rc, " ", " ", 0);
    return;
  }
  reader.rewind();
  writeprogress(rc, "Processing file: " + common::shownname(name), "", 1);
  rc.control.curslot = rc.options.optbatch ? 1 : rc.control.fileindex;

  // Words are kept upper-cased and classed as such, so lines are cut without being copied.
  const common::TMappedTableLens upper(rc.settings.charclasses, common::kUpper1252.map);

  // A text of several gigabytes has more than 2^31 lines or words.
  std::int64_t linecount = 0;
  std::int64_t wordcount = 0;
  // Words go into the type tree in batches, each complete before any progress is logged.
  TTypeAdder adder(rc);
  TShortText& word = rc.control.curword;
  try {
    while (reader.next(line)) {
      line = trimcontrols(line);
      ++linecount;
      if (linecount % 1000 == 0) {
        adder.flush();
        writeprogress(rc, zeropad(std::to_string(linecount), 7) + ", ", "", -1);
      }
      if (linecount % 5000 == 0) writeprogress(rc, "", "", 0);
      if (line.empty() || line[0] == '#') continue;
      std::size_t pos = 0;
      while (const std::size_t len = common::cutword<TShortText::kMax, common::TLongRun::kSplit>(
                 upper, line.data(), line.size(), pos, word.chars)) {
        word.len = static_cast<std::uint8_t>(len);
        ++rc.counts.totaltokens;
        ++wordcount;
        adder.add(word);
      }
    }
    adder.flush();
  } catch (const TCountLimitError& full) {
    // A word's count would wrap: the run stops, and its figures are never written.
    writeprogress(rc, full.what(), "ERROR", 0);
    rc.control.stoprun = true;
    return;
  }
  if (rc.files.resultsfile) rc.files.resultsfile->endline();
  writeprogress(rc, " Number of lines: " + std::to_string(linecount), "", 0);
  const bool outside = reader.report().outside > 0;
  writeprogress(rc, " Number of words: " + std::to_string(wordcount), "", outside ? 0 : 1);
  if (outside) writeprogress(rc, common::outsidemessage(reader.report()), "", 1);
}

}  // namespace kestrom
