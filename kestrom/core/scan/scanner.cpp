// Word scanner and the scan of an input file.
#include "kestrom/core/scan/scanner.h"

#include <exception>
#include <vector>

#include "common/chunk_queue.h"
#include "common/codepage.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "kestrom/core/context/progress.h"
#include "kestrom/core/scan/proper_nouns.h"
#include "kestrom/core/scan/token_stream.h"
#include "kestrom/core/store/word_tree.h"

namespace kestrom {

std::string classfilepath(const std::string& progdir) {
  return common::resolvenocase(progdir, kClassFileName);
}

TClassChoice chooseclassfile(const TListSettings& lists) {
  if (lists.setclasses.empty()) {
    const std::string path = classfilepath(lists.progdir);
    return {path, common::fileexists(path) ? TClassSource::kOwn : TClassSource::kNone};
  }
  if (!lists.classdir.empty())
    if (std::string own = classfilepath(lists.classdir); common::fileexists(own))
      return {std::move(own), TClassSource::kOwn};
  return {lists.setclasses,
          common::fileexists(lists.setclasses) ? TClassSource::kSet : TClassSource::kNone};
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
  writeprogress(log, TMessageKind::kError, common::nowordstartmessage(path), "ERROR", 0);
  return false;
}

namespace {

bool iswordperfect(std::string_view first) {
  return first.size() >= 2 && static_cast<unsigned char>(first[0]) == 255 &&
         common::upcase1252(first[1]) == 'W';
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
  // Room for kWords words, made once so that each word is cut in its place; count are cut.
  std::vector<TShortText> words;
  std::size_t count = 0;
  // Each word's TTypeAdder::placeof, its name evidence from bit kEvidenceShift on.
  std::vector<std::uint32_t> places;
  std::vector<TProgressMark> marks;
  bool last = false;           // the text ends with this chunk
  std::exception_ptr error;    // reading failed after the chunk's words
  std::int64_t bytesread = 0;  // of the text, once the chunk's words were cut
};

// What sees every token of a text as the scan reads it, on the reading thread: a per-text
// statistic goes here (see TTokenConsumer in token_stream.h), its figures read in scanfile once
// the reading has ended. None yet.
using TScanConsumers = TTokenConsumers<>;

// Reads a text's tokens into chunks of upper-case words. A line longer than the reader's buffer
// comes in parts, and a chunk ends when it is full, also inside a part, so that memory does not
// grow with a line's length or its number of words.
class TTextCutter {
 public:
  // evidence: whether each word's name evidence is worked out, or 0 given.
  TTextCutter(common::LineReader& reader, const common::TCharClasses& classes, bool evidence)
      : reader_(reader),
        upper_(classes, common::kUpper1252.map),
        stream_(reader, upper_, {.sentences = evidence}),
        evidence_(evidence) {
    stream_.setlinehook(
        [](void* cutter, std::int64_t line) {
          // Progress is logged as every thousandth line begins, before its words.
          if (line % 1000 == 0) {
            TCutChunk& chunk = *static_cast<TTextCutter*>(cutter)->chunk_;
            chunk.marks.push_back({chunk.count, line});
          }
        },
        this);
  }

  // Fills chunk with the words of the next lines, up to kWords of them.
  void cut(TCutChunk& chunk) {
    chunk.count = 0;
    chunk.marks.clear();
    chunk.last = false;
    chunk.error = nullptr;
    // Exhausted memory, like every failure of the reading thread, reaches the run through the
    // chunk.
    try {
      chunk.words.resize(TCutChunk::kWords);
      chunk.places.resize(TCutChunk::kWords);
      chunk_ = &chunk;
      if (evidence_)
        fill<true>(chunk);
      else
        fill<false>(chunk);
    } catch (...) {
      chunk.error = std::current_exception();
      chunk.last = true;
    }
    words_ += static_cast<std::int64_t>(chunk.count);
    chunk.bytesread = reader_.bytesread();
  }
  std::int64_t lines() const { return stream_.lines(); }
  std::int64_t words() const { return words_; }

 private:
  // The loop of cut, made once with and once without the name evidence.
  template <bool kEvidence>
  void fill(TCutChunk& chunk) {
    TToken token;
    std::size_t count = 0;
    while (count < TCutChunk::kWords) {
      TShortText& word = chunk.words[count];
      if (!stream_.next<kEvidence>(token, word.chars)) {
        consumers_.endtext();
        chunk.last = true;
        break;
      }
      consumers_.token(token);
      word.len = static_cast<std::uint8_t>(token.stored.size());
      std::uint32_t place = TTypeAdder::placeof(word);
      // A word as written tells whether it is capitalised; only for one that is does the text
      // before it need a look for where sentences start.
      if constexpr (kEvidence) {
        std::uint32_t evidence = kSeenLower;
        if (!startslower(token.raw[0]))
          evidence = capitalisedevidence(token.raw, token.sentencestart());
        place |= evidence << kEvidenceShift;
      }
      chunk.places[count] = place;
      chunk.count = ++count;
    }
  }

  common::LineReader& reader_;
  const common::TMappedTableLens upper_;
  TTokenStream stream_;
  TScanConsumers consumers_;
  TCutChunk* chunk_ = nullptr;  // the chunk being filled
  std::int64_t words_ = 0;
  const bool evidence_;
};

}  // namespace

bool holdsaword(const std::string& path, const common::TCharClasses& classes,
                std::shared_ptr<common::TTextFeed> feed) {
  common::LineReader reader(path, common::LineRule::kAnyLineEnd, std::move(feed));
  const common::TMappedTableLens upper(classes, common::kUpper1252.map);
  TTokenStream stream(reader, upper);
  TToken token;
  return stream.next(token);
}

void scanfile(TRunContext& rc, const std::string& name, bool detectnames) {
  // A run stopped by an earlier file scans no more.
  if (rc.control.stoprun) return;
  common::LineReader reader(rc.control.intake.textpath(name), common::LineRule::kAnyLineEnd,
                            rc.control.intake.feed(name));
  std::string_view line;
  bool whole;
  if (reader.nextpart(line, whole) && iswordperfect(line)) {
    rc.control.skipped.push_back({name, "a Word Perfect file, skipped"});
    writeprogress(rc.log, TMessageKind::kError,
                  "File " + common::shownname(name) + " is a Word Perfect File, skipping!",
                  "ERROR ", 0);
    writeprogress(rc.log, TMessageKind::kProgress, " ", " ", 0);
    return;
  }
  reader.rewind();
  writeprogress(rc.log, TMessageKind::kProgress, "Processing file: " + common::shownname(name), "",
                1);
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
          writeprogress(rc.log, TMessageKind::kProgress,
                        zeropad(std::to_string(mark.lines), 7) + ", ", "", -1);
        }
        if (mark.lines % 5000 == 0) writeprogress(rc.log, TMessageKind::kProgress, "", "", 0);
      }
      addupto(chunk.count);
      if (chunk.count > 0) rc.control.curword = chunk.words[chunk.count - 1];
      if (chunk.error) std::rethrow_exception(chunk.error);
      const bool last = chunk.last;
      rc.screen.textread(rc.control.fileindex - 1, chunk.bytesread);
      queue.give(chunk);
      if (rc.control.cancel) {
        // The run ends as one stopped at a check: its results file is not put in place.
        writeprogress(rc.log, TMessageKind::kProgress,
                      "Cancelled: the results of this run are not written", "", 0);
        rc.control.stoprun = true;
        return;
      }
      if (last) break;
    }
    adder.flush();
  } catch (const TCountLimitError& full) {
    // A word's count would wrap: the run stops, and its figures are never written.
    writeprogress(rc.log, TMessageKind::kError, full.what(), "ERROR", 0);
    rc.control.stoprun = true;
    return;
  }
  queue.finish();
  // A text of several gigabytes has more than 2^31 lines or words.
  const std::int64_t linecount = cutter.lines();
  const std::int64_t wordcount = cutter.words();
  if (rc.files.resultsfile) rc.files.resultsfile->endline();
  writeprogress(rc.log, TMessageKind::kProgress, " Number of lines: " + std::to_string(linecount),
                "", 0);
  const bool outside = reader.report().outside > 0;
  writeprogress(rc.log, TMessageKind::kProgress, " Number of words: " + std::to_string(wordcount),
                "", outside ? 0 : 1);
  if (outside)
    writeprogress(rc.log, TMessageKind::kProgress, common::outsidemessage(reader.report()), "", 1);
}

}  // namespace kestrom
