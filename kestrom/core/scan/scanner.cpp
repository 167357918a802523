// Word scanner and the scan of an input file.
#include "kestrom/core/scan/scanner.h"

#include <exception>
#include <vector>

#include "common/chunk_queue.h"
#include "common/codepage.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "common/word_cutter.h"
#include "kestrom/core/context/progress.h"
#include "kestrom/core/scan/proper_nouns.h"
#include "kestrom/core/store/word_tree.h"

namespace kestrom {

std::string classfilepath(const std::string& progdir) {
  return common::resolvenocase(progdir, kClassFileName);
}

bool loadcharclasses(TSettings& settings, TProgressLog& log) {
  return loadcharclasses(settings, log, classfilepath(settings.progdir));
}

bool loadcharclasses(TSettings& settings, TProgressLog& log, const std::string& path) {
  common::TDecodeReport report;
  common::loadcharclasses(settings.charclasses, path, common::TDefaultClasses::kProfiler, &report);
  reportoutside(log, report);
  for (int c = 1; c < kFirstRootCode; ++c)
    if (settings.charclasses.cls[c] >= 2) settings.charclasses.cls[c] = 1;
  if (settings.charclasses.anywordstart()) return true;
  writeprogress(log, common::nowordstartmessage(path), "ERROR", 0);
  return false;
}

bool nextword(const common::TCharClasses& classes, std::string_view line, int& pos,
              TShortText& word) {
  word.clear();
  const int length = static_cast<int>(line.size());
  if (pos > length) return false;
  auto at = static_cast<std::size_t>(pos - 1);
  const std::size_t len = common::cutword<TShortText::kMax, common::TLongRun::kTruncate>(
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

bool control(char c) { return static_cast<unsigned char>(c) <= 32; }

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
  bool last = false;           // the text ends with this chunk
  std::exception_ptr error;    // reading failed after the chunk's words
  std::int64_t bytesread = 0;  // of the text, once the chunk's words were cut
};

// Reads a text's lines and cuts them into upper-case words, a chunk at a time. A line longer
// than the reader's buffer comes in parts, and a chunk ends when it is full, also inside a part,
// so that memory does not grow with a line's length or its number of words.
class TTextCutter {
 public:
  // evidence: whether each word's name evidence is worked out, or 0 given.
  TTextCutter(common::LineReader& reader, const common::TCharClasses& classes, bool evidence)
      : reader_(reader),
        upper_(classes, common::kUpper1252.map),
        cutter_(upper_),
        evidence_(evidence) {}

  // Fills chunk with the words of the next lines, up to about kWords of them.
  void cut(TCutChunk& chunk) {
    chunk.words.clear();
    chunk.places.clear();
    chunk.marks.clear();
    chunk.last = false;
    chunk.error = nullptr;
    // Exhausted memory, like every failure of the reading thread, reaches the run through the
    // chunk.
    try {
      chunk.words.reserve(TCutChunk::kWords + TShortText::kMax);
      chunk.places.reserve(TCutChunk::kWords + TShortText::kMax);
      while (chunk.words.size() < TCutChunk::kWords) {
        if (!inpart_) {
          std::string_view part;
          bool whole;
          if (!reader_.nextpart(part, whole)) {
            chunk.last = true;
            break;
          }
          if (!startpart(part, whole, chunk)) continue;
        }
        // Words are kept upper-cased and classed as such, so lines are cut without being copied.
        // A word as written tells whether it is capitalised; only for one that is does the text
        // before it need a look for where sentences start.
        TShortText word;
        TCutter::TWord found;
        while (chunk.words.size() < TCutChunk::kWords && cutter_.next(word.chars, found)) {
          word.len = static_cast<std::uint8_t>(found.len);
          chunk.words.push_back(word);
          std::uint32_t place = TTypeAdder::placeof(word);
          if (evidence_) {
            std::uint32_t evidence = kSeenLower;
            if (!startslower(found.raw[0])) {
              const std::string_view between = found.start == TCutter::kEarlier
                                                   ? std::string_view()
                                                   : part_.substr(after_, found.start - after_);
              evidence = capitalisedevidence(found.raw,
                                             gapend_ || sentences_.startsafter(between, first_));
            }
            place |= evidence << kEvidenceShift;
            after_ = found.end;
            first_ = false;
            gapend_ = false;
          }
          chunk.places.push_back(place);
        }
        if (chunk.words.size() < TCutChunk::kWords) endpart();
      }
    } catch (...) {
      chunk.error = std::current_exception();
      chunk.last = true;
    }
    words_ += static_cast<std::int64_t>(chunk.words.size());
    chunk.bytesread = reader_.bytesread();
  }
  std::int64_t lines() const { return lines_; }
  std::int64_t words() const { return words_; }

 private:
  using TCutter = common::TPartCutter<TShortText::kMax, common::TMappedTableLens>;

  // Takes the next part of a line: counts a line as it starts, trims the blanks and control
  // characters at the line's ends, passes over an empty line and a comment (# first), and gives
  // the rest to the cutter. False when nothing of the part is to be cut.
  bool startpart(std::string_view part, bool whole, TCutChunk& chunk) {
    if (atlinestart_) {
      ++lines_;
      if (lines_ % 1000 == 0) chunk.marks.push_back({chunk.words.size(), lines_});
      leading_ = true;
      comment_ = false;
      first_ = true;
      gapend_ = false;
    }
    atlinestart_ = whole;
    if (comment_) return false;
    if (leading_) {
      while (!part.empty() && control(part.front())) part.remove_prefix(1);
      if (part.empty()) {
        if (whole && evidence_) sentences_.emptyline();
        return false;
      }
      leading_ = false;
      if (part.front() == '#') {
        comment_ = true;
        return false;
      }
    }
    if (whole)
      while (!part.empty() && control(part.back())) part.remove_suffix(1);
    part_ = part;
    whole_ = whole;
    after_ = 0;
    cutter_.give(part, whole);
    inpart_ = true;
    return true;
  }

  // The part is used up: the text after its last word tells where the next sentence starts.
  void endpart() {
    inpart_ = false;
    if (!evidence_) return;
    const std::string_view rest = part_.substr(after_, cutter_.used() - after_);
    if (!whole_) {
      gapend_ = gapend_ || TSentenceStarts::endssentence(rest);
      return;
    }
    // A sentence end in an earlier part of the rest counts as one in this part.
    sentences_.endline(gapend_ ? std::string_view(".") : rest, first_);
  }

  common::LineReader& reader_;
  const common::TMappedTableLens upper_;
  TCutter cutter_;
  std::int64_t lines_ = 0;
  std::int64_t words_ = 0;
  const bool evidence_;
  TSentenceStarts sentences_;
  // The line being cut.
  bool atlinestart_ = true;  // the next part starts a line
  bool leading_ = false;     // no part of the line has held more than blanks yet
  bool comment_ = false;     // the line is a comment, passed over
  bool first_ = true;        // no word of the line has been cut yet
  bool gapend_ = false;      // a sentence end since the last word, in an earlier part
  // The part being cut.
  bool inpart_ = false;  // the cutter holds it, with words still to take
  std::string_view part_;
  bool whole_ = true;      // it ends its line
  std::size_t after_ = 0;  // where its text after the last word begins
};

}  // namespace

void scanfile(TRunContext& rc, const std::string& name, bool detectnames) {
  // A run stopped by an earlier file scans no more.
  if (rc.control.stoprun) return;
  common::LineReader reader(name, common::LineRule::kAnyLineEnd);
  std::string_view line;
  bool whole;
  if (reader.nextpart(line, whole) && iswordperfect(line)) {
    rc.control.skipped.push_back({name, "a Word Perfect file, skipped"});
    writeprogress(rc.log, "File " + common::shownname(name) + " is a Word Perfect File, skipping!",
                  "ERROR ", 0);
    writeprogress(rc.log, " ", " ", 0);
    return;
  }
  reader.rewind();
  writeprogress(rc.log, "Processing file: " + common::shownname(name), "", 1);
  rc.control.curslot = rc.options.optbatch ? 1 : rc.control.fileindex;

  TTextCutter cutter(reader, rc.settings.charclasses, detectnames);
  common::TChunkQueue<TCutChunk> queue([&cutter](TCutChunk& chunk) { cutter.cut(chunk); });
  // Words go into the type tree in batches, each complete before any progress is logged.
  TTypeAdder adder(typerun(rc), rc.trees, rc.evidence);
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
          writeprogress(rc.log, zeropad(std::to_string(mark.lines), 7) + ", ", "", -1);
        }
        if (mark.lines % 5000 == 0) writeprogress(rc.log, "", "", 0);
      }
      addupto(chunk.words.size());
      if (!chunk.words.empty()) rc.control.curword = chunk.words.back();
      if (chunk.error) std::rethrow_exception(chunk.error);
      const bool last = chunk.last;
      rc.screen.textread(rc.control.fileindex - 1, chunk.bytesread);
      queue.give(chunk);
      if (rc.control.cancel) {
        // The run ends as one stopped at a check: its results file is not put in place.
        writeprogress(rc.log, "Cancelled: the results of this run are not written", "", 0);
        rc.control.stoprun = true;
        return;
      }
      if (last) break;
    }
    adder.flush();
  } catch (const TCountLimitError& full) {
    // A word's count would wrap: the run stops, and its figures are never written.
    writeprogress(rc.log, full.what(), "ERROR", 0);
    rc.control.stoprun = true;
    return;
  }
  queue.finish();
  // A text of several gigabytes has more than 2^31 lines or words.
  const std::int64_t linecount = cutter.lines();
  const std::int64_t wordcount = cutter.words();
  if (rc.files.resultsfile) rc.files.resultsfile->endline();
  writeprogress(rc.log, " Number of lines: " + std::to_string(linecount), "", 0);
  const bool outside = reader.report().outside > 0;
  writeprogress(rc.log, " Number of words: " + std::to_string(wordcount), "", outside ? 0 : 1);
  if (outside) writeprogress(rc.log, common::outsidemessage(reader.report()), "", 1);
}

}  // namespace kestrom
