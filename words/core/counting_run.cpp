// The counting run and the layout of its results file.
#include "words/core/counting_run.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "common/aligned_number.h"
#include "common/chunk_queue.h"
#include "common/csv_cell.h"
#include "common/documents/text_intake.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/memory_in_use.h"
#include "common/staged_file.h"
#include "common/textfile.h"
#include "common/word_cutter.h"
#include "words/core/results_name.h"

namespace words {

namespace {

constexpr int kStatusEvery = 1000;

// The fill after a word in the text layout: up to column 40, but at least one blank.
std::string_view fill(const TCounterWord& word) {
  static constexpr char kBlanks[] = "                                        ";
  return std::string_view(kBlanks, word.length < kMaxWordLength ? kMaxWordLength - word.length : 1);
}

// Writes the lines of the alphabetical list.
class AlphaLines : public TListSink {
 public:
  AlphaLines(common::TextWriter& out, bool csv) : out_(out), csv_(csv) {}
  void line(const TCounterWord& word, std::int32_t count) override {
    char number[24];
    if (csv_) {
      out_.write(common::csvcell(word.view()));
      std::snprintf(number, sizeof number, ",%d", count);
    } else {
      out_.write(word.view());
      out_.write(fill(word));
      std::snprintf(number, sizeof number, " %12d", count);
    }
    out_.writeline(number);
  }

 private:
  common::TextWriter& out_;
  bool csv_;
};

// Writes the lines of the frequency list, numbering them and summing the percentages.
class FreqLines : public TListSink {
 public:
  FreqLines(TRunContext& rc, common::TextWriter& out, bool csv) : rc_(rc), out_(out), csv_(csv) {}
  void line(const TCounterWord& word, std::int32_t count) override {
    ++rc_.rank;
    rc_.cumpercent += static_cast<double>(count) / rc_.totaltokens * 100;
    char numbers[96];
    if (csv_) {
      out_.write(common::csvcell(word.view()));
      std::snprintf(numbers, sizeof numbers, ",%d,%d,%12.2f", rc_.rank, count, rc_.cumpercent);
    } else {
      out_.write(word.view());
      out_.write(fill(word));
      std::snprintf(numbers, sizeof numbers, "%10d %10d %12.2f", rc_.rank, count, rc_.cumpercent);
    }
    out_.writeline(numbers);
  }

 private:
  TRunContext& rc_;
  common::TextWriter& out_;
  bool csv_;
};

// The header names the files that were counted; a skipped one is left out.
void writeheader(const TRunContext& rc, common::TextWriter& out, bool csv) {
  auto shown = [csv](const std::string& name) {
    return csv ? common::csvcell(common::shownname(name)) : common::shownname(name);
  };
  if (rc.countedfiles.size() == 1) {
    out.writeline(std::string("Input file was:") + (csv ? "," : "       ") +
                  shown(rc.countedfiles[0]));
  } else {
    out.writeline("Input files were:");
    for (const std::string& name : rc.countedfiles)
      out.writeline((csv ? "," : "     ") + shown(name));
  }
  out.writeline(std::string("Outfile file was:") + (csv ? "," : "     ") +
                shown(rc.resultsname == "-" ? common::kStandardOutputName : rc.resultsname));
  out.endline();
  if (csv) {
    out.writeline("Total tokens:," + std::to_string(rc.totaltokens));
    out.writeline("Total types:," + std::to_string(rc.trees.uniquewords));
  } else {
    out.writeline("Total tokens:     " + common::rightaligned(rc.totaltokens, 8));
    out.writeline("Total types:      " + common::rightaligned(rc.trees.uniquewords, 8));
  }
  out.endline();
}

// Counts the words of one open input file. False when a token more than rc.maxtokens allows
// was met; the tokens before it are counted.
namespace {

// The words of consecutive lines of a text, in order: their bytes one after another.
struct TWordChunk {
  static constexpr std::size_t kBytes = 1 << 16;
  std::string bytes;
  std::vector<std::uint32_t> ends;  // where each word's bytes end
  bool last = false;                // the text ends with this chunk
  std::exception_ptr error;         // reading failed after the chunk's words
  std::int64_t bytesread = 0;       // of the text, once the chunk's words were cut
};

// Reads a text in parts of its lines and cuts them into words, each its first 40 characters
// upper-cased, a chunk at a time: a chunk ends when it is full, also inside a part, so that
// neither a long line nor a line of many words makes it grow.
class TTextWords {
 public:
  TTextWords(common::LineReader& reader, const common::TCharClasses& classes)
      : reader_(reader), upper_{classes}, cutter_(upper_) {}

  // Fills chunk with the next words, about kBytes of them.
  void cut(TWordChunk& chunk) {
    chunk.bytes.clear();
    chunk.ends.clear();
    chunk.last = false;
    chunk.error = nullptr;
    // Exhausted memory, like every failure of the reading thread, reaches the run through the
    // chunk.
    try {
      chunk.bytes.reserve(TWordChunk::kBytes + kMaxWordLength);
      char word[kMaxWordLength];
      common::TPartCutter<kMaxWordLength, common::TUpperLens>::TWord found;
      while (chunk.bytes.size() < TWordChunk::kBytes) {
        if (!inpart_) {
          std::string_view part;
          bool whole;
          if (!reader_.nextpart(part, whole)) {
            chunk.last = true;
            break;
          }
          cutter_.give(part, whole);
          inpart_ = true;
        }
        while (chunk.bytes.size() < TWordChunk::kBytes && cutter_.next(word, found)) {
          chunk.bytes.append(word, found.len);
          chunk.ends.push_back(static_cast<std::uint32_t>(chunk.bytes.size()));
        }
        if (chunk.bytes.size() < TWordChunk::kBytes) inpart_ = false;
      }
    } catch (...) {
      chunk.error = std::current_exception();
      chunk.last = true;
    }
    chunk.bytesread = reader_.bytesread();
  }

 private:
  common::LineReader& reader_;
  const common::TUpperLens upper_;
  common::TPartCutter<kMaxWordLength, common::TUpperLens> cutter_;
  bool inpart_ = false;  // the cutter holds a part with words still to take
};

}  // namespace

bool countfile(TRunContext& rc, common::LineReader& reader) {
  // The text is read and cut on a second thread while this one counts its words, in order.
  TTextWords words(reader, rc.charclasses);
  common::TChunkQueue<TWordChunk> queue([&words](TWordChunk& chunk) { words.cut(chunk); });
  // The tokens go to the tree in batches, whose lookups overlap; the last batch is counted at
  // the end, also when the limit ends the file early.
  TWordBatch batch;
  bool full = false;
  TWordFigures* figures = rc.figures.active() ? &rc.figures : nullptr;
  if (figures) figures->starttext();
  for (bool last = false; !last && !full;) {
    TWordChunk& chunk = queue.take();
    std::uint32_t start = 0;
    for (const std::uint32_t end : chunk.ends) {
      if (rc.totaltokens >= rc.maxtokens) {
        full = true;
        break;
      }
      const std::string_view word(chunk.bytes.data() + start, end - start);
      batch.add(word);
      if (figures) figures->add(word);
      start = end;
      if (batch.full()) addwords(rc.trees, batch);
      ++rc.totaltokens;
      if (rc.totaltokens % kStatusEvery == 0)
        rc.screen.setstatus("Words Counted: " + std::to_string(rc.totaltokens));
    }
    if (chunk.error && !full) std::rethrow_exception(chunk.error);
    last = chunk.last;
    rc.screen.textread(static_cast<int>(rc.countedfiles.size()), chunk.bytesread);
    queue.give(chunk);
    if (rc.cancel) break;  // a window's Cancel: the run ends with this file
  }
  queue.finish();
  addwords(rc.trees, batch);
  if (figures) figures->endtext();
  return !full && !rc.cancel;
}

// Counts the words of the reference texts into rc.figures, cut as the run's own are. A reference
// that cannot be read, or that holds no word, ends the run with an IoError naming it, before any
// file is written.
static void countreferences(TRunContext& rc, common::TTextIntake& intake) {
  for (const std::string& name : rc.figures.choice().references) {
    std::optional<common::LineReader> reader;
    try {
      intake.take(name);
      reader.emplace(intake.textpath(name), common::LineRule::kCountingProgram, intake.feed(name));
    } catch (const common::TDocumentError& e) {
      throw common::IoError(name, e.what());
    }
    rc.screen.addprogressline("Reading reference " + common::shownname(name));
    TTextWords words(*reader, rc.charclasses);
    common::TChunkQueue<TWordChunk> queue([&words](TWordChunk& chunk) { words.cut(chunk); });
    const std::int64_t before = rc.figures.referencetokens();
    for (bool last = false; !last;) {
      TWordChunk& chunk = queue.take();
      std::uint32_t start = 0;
      for (const std::uint32_t end : chunk.ends) {
        rc.figures.addreference(std::string_view(chunk.bytes.data() + start, end - start));
        start = end;
      }
      if (chunk.error) std::rethrow_exception(chunk.error);
      last = chunk.last;
      queue.give(chunk);
      if (rc.cancel) break;
    }
    queue.finish();
    if (rc.figures.referencetokens() == before)
      throw common::IoError(name, "the reference text holds no words");
    rc.figures.endreference();
  }
}

// The results file, written to a staging file beside it (common::TStagedFile) and renamed over it
// only once whole, so a run that stops leaves an earlier results file as it was. An I/O error
// names the results file.
class StagedResults {
 public:
  // "-" is standard output, written in place, as is /dev/null for a run without results.
  explicit StagedResults(const std::string& path) : file_(path, {.dashisstdout = true}) {}
  common::TextWriter& out() { return file_.out(); }
  void commit() { file_.commit(); }

 private:
  common::TStagedFile file_;
};

// The lists of the run's choice, after the header, in the results file's encoding.
void writelists(TRunContext& rc, common::TextWriter& results, bool readunicode) {
  Screen& screen = rc.screen;
  const bool csv = rc.lists.csv;
  // A spreadsheet takes a UTF-8 CSV file for UTF-8 only when it starts with the mark.
  const common::TEncoding encoding = common::resultsencoding(rc.resultsencoding, readunicode);
  results.setencoding(csv && encoding == common::TEncoding::kUtf8 ? common::TEncoding::kUtf8Bom
                                                                  : encoding);
  writeheader(rc, results, csv);
  if (rc.lists.alphabetical) {
    screen.addprogressline(" ... in alphabetical order ...");
    results.writeline(" ... in alphabetical order ...");
    results.endline();
    results.writeline(csv ? "Word Type,Frequency"
                          : "Word Type" + std::string(36, ' ') + "Frequency");
    AlphaLines lines(results, csv);
    writealphalist(rc.trees, lines);
  }
  if (rc.lists.byfrequency) {
    rc.cumpercent = 0;
    screen.addprogressline(" ... in frequency order ...");
    results.writeline(" ... in frequency order ...");
    results.endline();
    results.writeline(csv ? "Word Type,Rank,Frequency,Cumulative Percent"
                          : "Word Type" + std::string(37, ' ') +
                                "Rank  Frequency  Cumulative Percent");
    buildcounttree(rc.trees);
    rc.rank = 0;
    FreqLines lines(rc, results, csv);
    writefreqlist(rc.trees, lines);
  }
}

// The memo line of a skipped input file: the one of a missing file, or the system's reason.
std::string skippedline(const std::string& name, const std::string& reason) {
  std::error_code error;
  if (!std::filesystem::exists(name, error) && !error)
    return "Couldn't find " + common::shownname(name) + "!";
  return "Couldn't read " + common::shownname(name) + ": " + reason;
}

}  // namespace

std::string formatdatetime(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%d/%m/%y %H:%M:%S ", &local);
  return text;
}

std::string formatelapsed(std::chrono::system_clock::duration elapsed) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  const long long ms = std::max<long long>(0, duration_cast<milliseconds>(elapsed).count());
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%03lld ", ms / 3600000 % 24,
                ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
  return text;
}

bool countwords(TRunContext& rc) {
  return countwords(rc, {.alphabetical = rc.screen.option(TOption::kAlphabetically),
                         .byfrequency = rc.screen.option(TOption::kByFrequency),
                         .csv = rc.screen.option(TOption::kCsvFormat)});
}

namespace {

// One count of the run's texts; see countwords.
bool countonce(TRunContext& rc, const TListChoice& choice, common::TTextIntake& intake) {
  Screen& screen = rc.screen;
  rc.lists = choice;
  rc.starttime = std::chrono::system_clock::now();
  rc.trees.reset();
  rc.countedfiles.clear();
  rc.filetokens.clear();
  rc.skippedfiles.clear();
  rc.figures.reset(rc.figurechoice, rc.inputfiles.size());

  const int memolines = screen.progresslinecount();
  screen.clearprogress();
  for (int i = 0; i < memolines; ++i) screen.addprogressline(" ");

  if (rc.resultsname.empty()) {
    screen.confirm(kNoResultsFile, TButtons::kCancel);
    return false;
  }
  if (!choice.alphabetical && !choice.byfrequency) {
    screen.confirm(kNothingToWrite, TButtons::kCancel);
    return false;
  }
  const bool csv = choice.csv;
  if (!rc.resultsnameasgiven) rc.resultsname = resultsextension(rc.resultsname, csv);
  showresultsname(rc);

  StagedResults results(rc.resultsname);
  rc.totaltokens = 0;

  const std::string noinput = kNoInputFile;
  if (rc.inputfiles.empty()) {
    screen.confirm(noinput, TButtons::kCancel);
    return false;
  }
  bool readunicode = false;
  bool wordless = false;  // a file was skipped for holding no words
  std::vector<std::string> skippedlines;
  // Looked up once: the lookup reads the whole folder when the name is not there as written.
  const std::string classfile = common::resolvenocase(rc.progdir, kClassFileName);
  for (const std::string& name : rc.inputfiles) {
    if (name.empty()) {
      screen.confirm(noinput, TButtons::kCancel);
      return false;
    }
    // A file that cannot be opened (missing, unreadable, a folder, a FIFO) is skipped, as is the
    // results file itself, which the run would replace; the rest count.
    // So is a binary file or a document that cannot be read; a document is read by its text.
    std::optional<common::LineReader> reader;
    std::string reason;
    try {
      if (name == rc.resultsname || common::samefile(name, rc.resultsname))
        throw common::IoError(name, "same as results file");
      intake.take(name);
      reader.emplace(intake.textpath(name), common::LineRule::kCountingProgram, intake.feed(name));
    } catch (const common::IoError& e) {
      reason = e.reason();
    } catch (const common::TDocumentError& e) {
      reason = e.what();
    }
    if (!reader) {
      rc.skippedfiles.push_back(name);
      skippedlines.push_back(skippedline(name, reason));
      screen.inputskipped(name, reason);
      continue;
    }
    common::TDecodeReport classreport;
    common::loadcharclasses(rc.charclasses, classfile, common::TDefaultClasses::kCounter,
                            &classreport);
    if (!rc.charclasses.anywordstart()) {
      const std::string reason = common::nowordstartmessage(classfile);
      screen.addline(TMessageKind::kError, "ERROR " + reason, reason);
      return false;
    }
    screen.setstatus("Counting Words ...");
    screen.clearprogress();
    screen.addprogressline("Start Time " + formatdatetime(rc.starttime));
    screen.addprogressline("Memory in use: " + std::to_string(common::memoryinuse()));
    screen.addprogressline("Starting to count words");
    if (classreport.outside > 0) screen.addprogressline(common::outsidemessage(classreport));
    const std::int32_t before = rc.totaltokens;
    bool counted = false;
    try {
      counted = countfile(rc, *reader);
    } catch (const common::TDocumentError& late) {
      // A document whose extraction failed while it was counted.
      screen.addprogressline(skippedline(name, late.what()) + "; starting again without it");
      throw;
    }
    if (reader->report().outside > 0)
      screen.addprogressline(common::outsidemessage(reader->report()));
    // A file of no words is left out as one that cannot be read: it would add a file of no
    // tokens to the results and nothing else.
    if (counted && rc.totaltokens == before) {
      rc.skippedfiles.push_back(name);
      skippedlines.push_back("No words in " + common::shownname(name));
      screen.inputskipped(name, "no words");
      wordless = true;
      continue;
    }
    readunicode = readunicode || common::isunicode(reader->encoding());
    rc.countedfiles.push_back(name);
    rc.filetokens.push_back(rc.totaltokens - before);
    if (!counted && rc.cancel) {
      screen.addprogressline("Cancelled: the results file is not written");
      return false;
    }
    if (!counted) {
      screen.confirm("Too many words: a run counts at most " + std::to_string(rc.maxtokens) +
                         " words, can't continue!",
                     TButtons::kOk);
      return false;
    }
  }
  // After the count, since each file's count starts the memo anew.
  for (const std::string& line : skippedlines) screen.addprogressline(line);
  if (rc.countedfiles.empty()) {
    screen.confirm(wordless ? kNoWords : kNoneReadable, TButtons::kOk);
    return false;
  }

  if (!rc.figures.choice().references.empty()) {
    countreferences(rc, intake);
    if (rc.cancel) {
      screen.addprogressline("Cancelled: the results file is not written");
      return false;
    }
  }
  settlewords(rc.trees);
  screen.addprogressline("... count finished!");
  screen.addprogressline("Number of unique words: " + std::to_string(rc.trees.uniquewords));
  screen.addprogressline("Memory in use: " + std::to_string(common::memoryinuse()));
  screen.addprogressline(" ");
  screen.addprogressline("Writing results file ...");
  screen.addprogressline("");
  // What killed commands left where the results go.
  if (!rc.noresults && rc.resultsname != "-")
    for (const std::string& removed :
         common::removestalestaging(common::folderpart(rc.resultsname)))
      screen.addprogressline(common::removedleftovermessage(removed));
  writelists(rc, results.out(), readunicode);
  results.commit();

  screen.addprogressline("... Finished");
  rc.finishtime = std::chrono::system_clock::now();
  screen.addprogressline("Finish Time " + formatdatetime(rc.finishtime));
  screen.addprogressline("Time Taken " + formatelapsed(rc.finishtime - rc.starttime));
  if (!rc.skippedfiles.empty())
    screen.confirm("Skipped " + std::to_string(rc.skippedfiles.size()) + " of " +
                       std::to_string(rc.inputfiles.size()) +
                       (wordless ? " input files, which couldn't be read or hold no words"
                                 : " input files, which couldn't be read") +
                       "; the results leave them out",
                   TButtons::kOk);
  return true;
}

}  // namespace

bool countwords(TRunContext& rc, const TListChoice& choice) {
  // The documents' texts, removed at the end of the command.
  common::TTextIntake intake;
  for (;;) {
    try {
      return countonce(rc, choice, intake);
    } catch (const common::TDocumentError&) {
      // A document's text failed after its count began: the count starts again, and the intake
      // now refuses the document as it would have before the count, so that the results hold
      // nothing of it.
    }
  }
}

}  // namespace words
