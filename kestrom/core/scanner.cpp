// Word scanner and the scan of an input file.
#include "kestrom/core/scanner.h"

#include <exception>
#include <vector>

#include "common/chunk_queue.h"
#include "common/codepage.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "common/word_cutter.h"
#include "kestrom/core/progress.h"
#include "kestrom/core/proper_nouns.h"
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

// Where progress is logged: before word `word` of a chunk, once `lines` lines have been read.
struct TProgressMark {
  std::size_t word;
  std::int64_t lines;
};

// Where a word's name evidence rides in its place number, above the places of the path cache.
constexpr int kEvidenceShift = 24;
static_assert(TTypeAdder::kCacheSets <= (1u << kEvidenceShift));

// Words of consecutive lines of a text, in order, with the progress points among them.
struct TCutChunk {
  static constexpr std::size_t kWords = 8192;
  std::vector<TShortText> words;
  // Each word's TTypeAdder::placeof, its name evidence from bit kEvidenceShift on.
  std::vector<std::uint32_t> places;
  std::vector<TProgressMark> marks;
  bool last = false;         // the text ends with this chunk
  std::exception_ptr error;  // reading failed after the chunk's words
};

// Reads a text's lines and cuts them into upper-case words, a chunk at a time.
class TTextCutter {
 public:
  // evidence: whether each word's name evidence is worked out, or 0 given.
  TTextCutter(common::LineReader& reader, const common::TCharClasses& classes, bool evidence)
      : reader_(reader), upper_(classes, common::kUpper1252.map), evidence_(evidence) {}

  // Fills chunk with the words of the next lines, up to about kWords of them.
  void cut(TCutChunk& chunk) {
    chunk.words.clear();
    chunk.words.reserve(TCutChunk::kWords + TShortText::kMax);
    chunk.places.clear();
    chunk.places.reserve(TCutChunk::kWords + TShortText::kMax);
    chunk.marks.clear();
    chunk.last = false;
    chunk.error = nullptr;
    try {
      std::string_view line;
      while (chunk.words.size() < TCutChunk::kWords) {
        if (!reader_.next(line)) {
          chunk.last = true;
          break;
        }
        line = trimcontrols(line);
        ++lines_;
        if (lines_ % 1000 == 0) chunk.marks.push_back({chunk.words.size(), lines_});
        if (line.empty() && evidence_) sentences_.emptyline();
        if (line.empty() || line[0] == '#') continue;
        // Words are kept upper-cased and classed as such, so lines are cut without being copied.
        // A word as written tells whether it is capitalised; only for one that is does the text
        // before it need a look for where sentences start.
        std::size_t pos = 0;
        std::size_t after = 0;
        bool first = true;
        TShortText word;
        while (const std::size_t len = common::cutword<TShortText::kMax, common::TLongRun::kSplit>(
                   upper_, line.data(), line.size(), pos, word.chars)) {
          word.len = static_cast<std::uint8_t>(len);
          chunk.words.push_back(word);
          std::uint32_t place = TTypeAdder::placeof(word);
          if (evidence_) {
            const std::size_t start = pos - len;
            std::uint32_t evidence = kSeenLower;
            if (!startslower(line[start]))
              evidence = capitalisedevidence(
                  line.substr(start, len),
                  sentences_.startsafter(line.substr(after, start - after), first));
            place |= evidence << kEvidenceShift;
            after = pos;
            first = false;
          }
          chunk.places.push_back(place);
        }
        if (evidence_) sentences_.endline(line.substr(after), first);
      }
    } catch (...) {
      chunk.error = std::current_exception();
      chunk.last = true;
    }
    words_ += static_cast<std::int64_t>(chunk.words.size());
  }
  std::int64_t lines() const { return lines_; }
  std::int64_t words() const { return words_; }

 private:
  common::LineReader& reader_;
  const common::TMappedTableLens upper_;
  std::int64_t lines_ = 0;
  std::int64_t words_ = 0;
  const bool evidence_;
  TSentenceStarts sentences_;
};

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

  TTextCutter cutter(reader, rc.settings.charclasses, rc.settings.detectnames);
  common::TChunkQueue<TCutChunk> queue([&cutter](TCutChunk& chunk) { cutter.cut(chunk); });
  // Words go into the type tree in batches, each complete before any progress is logged.
  TTypeAdder adder(rc);
  try {
    for (;;) {
      TCutChunk& chunk = queue.take();
      std::size_t next = 0;
      auto addupto = [&](std::size_t end) {
        for (; next < end; ++next) {
          ++rc.counts.totaltokens;
          const std::uint32_t place = chunk.places[next];
          adder.add(chunk.words[next], place & ((1u << kEvidenceShift) - 1),
                    static_cast<std::uint8_t>(place >> kEvidenceShift));
        }
      };
      for (const TProgressMark& mark : chunk.marks) {
        addupto(mark.word);
        if (mark.lines % 1000 == 0) {
          adder.flush();
          writeprogress(rc, zeropad(std::to_string(mark.lines), 7) + ", ", "", -1);
        }
        if (mark.lines % 5000 == 0) writeprogress(rc, "", "", 0);
      }
      addupto(chunk.words.size());
      if (!chunk.words.empty()) rc.control.curword = chunk.words.back();
      if (chunk.error) std::rethrow_exception(chunk.error);
      const bool last = chunk.last;
      queue.give(chunk);
      if (last) break;
    }
    adder.flush();
  } catch (const TCountLimitError& full) {
    // A word's count would wrap: the run stops, and its figures are never written.
    writeprogress(rc, full.what(), "ERROR", 0);
    rc.control.stoprun = true;
    return;
  }
  queue.finish();
  // A text of several gigabytes has more than 2^31 lines or words.
  const std::int64_t linecount = cutter.lines();
  const std::int64_t wordcount = cutter.words();
  if (rc.files.resultsfile) rc.files.resultsfile->endline();
  writeprogress(rc, " Number of lines: " + std::to_string(linecount), "", 0);
  const bool outside = reader.report().outside > 0;
  writeprogress(rc, " Number of words: " + std::to_string(wordcount), "", outside ? 0 : 1);
  if (outside) writeprogress(rc, common::outsidemessage(reader.report()), "", 1);
}

}  // namespace kestrom
