// The figures of a run beyond its lists: the lexical diversity of each text and of the run, the
// dispersion of every word over the texts, and the keyness of every word in the texts (the
// target) against reference texts. They are gathered while the texts are counted, only when an
// output asks for them, so a run without them costs what it did.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/analysis/measures.h"
#include "common/textfile.h"

namespace words {

struct TRunContext;

// What a run gathers beside its lists.
struct TFigureChoice {
  bool diversity = false;  // each text's and the run's tokens in reading order
  bool pertext = false;    // each word's count in each text
  int mattrwindow = 50;
  // The JSON document carries the diversity figures and each word's counts per text and
  // dispersion (they need diversity and pertext).
  bool json = false;
  // The keyness table leaves out words below it in both the target and the reference.
  std::int64_t mincount = 0;
  // Texts counted apart from the run's own, with the same cutting; their counts enter no list.
  std::vector<std::string> references;

  bool any() const { return diversity || pertext || !references.empty(); }
};

// One row of the keyness table.
struct TKeynessRow {
  std::string word;  // as the lists hold it (Windows-1252, upper case)
  std::int64_t target = 0;
  std::int64_t reference = 0;
  common::analysis::TKeyness figures;
  int significance = 0;  // common::analysis::significance of figures.g2
};

// The words of a run and of its reference texts, each known by a number in the order first met.
class TWordFigures {
 public:
  // Starts a run of at most texts texts: nothing gathered, choice kept.
  void reset(const TFigureChoice& choice, std::size_t texts);
  const TFigureChoice& choice() const { return choice_; }
  bool active() const { return choice_.any(); }

  // The tokens of a text of the run, word by word, between starttext and endtext; a text that
  // is dropped (it held no words) leaves nothing behind.
  void starttext();
  void add(std::string_view word);
  void endtext();

  // The tokens of a reference text.
  void addreference(std::string_view word);
  void endreference() { ++referencetexts_; }

  // The number of a word met, or nullopt.
  std::optional<std::uint32_t> id(std::string_view word) const;

  const std::vector<common::analysis::TDiversity>& textdiversity() const { return textdiv_; }
  const common::analysis::TDiversity& rundiversity() const { return rundiv_; }
  common::analysis::TDiversityOptions diversityoptions() const;
  // The word's count in each text (empty without pertext).
  std::vector<std::int64_t> textcounts(std::uint32_t id) const;
  // The word's dispersion over the texts of sizes (tokens of each text).
  common::analysis::TDispersion dispersion(std::uint32_t id,
                                           const std::vector<std::int64_t>& sizes) const;

  int referencetexts() const { return referencetexts_; }
  std::int64_t referencetokens() const { return referencetokens_; }
  int targettexts() const { return targettexts_; }
  std::int64_t targettokens() const { return targettokens_; }
  // One row per word in either the target or the reference with a count of at least mincount
  // in one of them, by signed G2, largest first; equal ones in word order.
  std::vector<TKeynessRow> keynessrows(std::int64_t mincount) const;

 private:
  // The numbers of the words by hash: open addressing, each slot with the full hash, so that a
  // probe compares a word only when the hashes agree.
  struct TSlot {
    std::uint32_t hash = 0;
    std::uint32_t id = 0;  // the word's number + 1; 0 for an empty slot
  };
  static std::uint32_t hash(std::string_view word);
  // The slot of word, or the empty one where it would go.
  std::size_t place(std::string_view word, std::uint32_t h) const;
  std::uint32_t intern(std::string_view word);

  TFigureChoice choice_;
  std::vector<TSlot> slots_;                      // a power of two of them, at most half used
  std::vector<std::string> words_;                // by number
  std::vector<std::int64_t> targetcounts_;        // by number
  std::vector<std::int64_t> referencecounts_;     // by number
  std::vector<std::vector<std::int32_t>> texts_;  // per text, counts by number (pertext)
  std::vector<std::int32_t> current_;             // the text being read
  // A run of one text has one counter, whose figures are both the text's and the run's.
  std::unique_ptr<common::analysis::TDiversityCounter> rundivcounter_, textdivcounter_;
  bool onetext_ = false;
  std::vector<common::analysis::TDiversity> textdiv_;
  common::analysis::TDiversity rundiv_;
  std::int64_t targettokens_ = 0;
  std::int64_t texttokens_ = 0;
  std::int64_t referencetokens_ = 0;
  int referencetexts_ = 0;
  int targettexts_ = 0;
};

// A figure as a CSV cell: the shortest text that reads back as the same double, in plain
// digits unless it is very small or large; "" where absent.
std::string figuretext(std::optional<double> value);

// The keyness table as CSV (UTF-8 with its mark): three lines of head, each starting with "#"
// (the formula, the target's texts and tokens, the reference's), then a header row and the rows.
void writekeynesscsv(const TWordFigures& figures, const std::vector<TKeynessRow>& rows,
                     common::TextWriter& out);

// The tidy table of the run rc has just finished as CSV (UTF-8 with its mark): a header row,
// then one row per word in the frequency list's order: word, count, its count in each text (a
// column per text, named by the text), range, range_percent, per_million, juilland_d, dp,
// dp_norm.
void writetablecsv(TRunContext& rc, common::TextWriter& out);

}  // namespace words
