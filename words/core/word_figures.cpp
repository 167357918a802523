// The figures of a run beside its lists.
#include "words/core/word_figures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "common/csv_cell.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/work_folder.h"
#include "words/core/run_context.h"

namespace words {

namespace analysis = common::analysis;

// Gives each distinct word a number in the order first met, through a hash table, and keeps its
// counts in vectors indexed by that number. A run calls reset, then starttext, add for each token
// and endtext for each text; addreference counts reference tokens under the same numbers.
// Afterwards textcounts, dispersion and keynessrows read the counts, and the two CSV writers turn
// them into tables. Words may be added only after a reset whose choice asks for something, because
// the hash table has no slots otherwise.
void TWordFigures::reset(const TFigureChoice& choice, std::size_t texts) {
  choice_ = choice;
  onetext_ = texts == 1;
  // 1024 is a power of two, which the masks in place and intern rely on; doubling keeps it one.
  // With nothing chosen there are no slots, which id takes as its sign to answer nullopt.
  slots_.assign(choice_.any() ? 1024 : 0, TSlot{});
  words_.clear();
  targetcounts_.clear();
  referencecounts_.clear();
  texts_.clear();
  current_.clear();
  textdiv_.clear();
  rundiv_ = {};
  targettokens_ = texttokens_ = referencetokens_ = 0;
  referencetexts_ = targettexts_ = 0;
  // Both counters go, so a run of one text leaves textdivcounter_ null; add and endtext test for
  // that.
  rundivcounter_.reset();
  textdivcounter_.reset();
  if (choice_.diversity)
    rundivcounter_ = std::make_unique<analysis::TDiversityCounter>(diversityoptions());
}

analysis::TDiversityOptions TWordFigures::diversityoptions() const {
  analysis::TDiversityOptions options;
  options.mattrwindow = choice_.mattrwindow;
  return options;
}

// The cast matters where char is signed: an accented Windows-1252 letter would be a negative value
// and its sign bits would spoil the upper 24 bits of the hash. The multiplication wraps modulo
// 2^32.
std::uint32_t TWordFigures::hash(std::string_view word) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (const char c : word) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// Linear probing from the low bits of the hash: with 1024 slots a hash of 5000 starts at 5000 &
// 1023 = 904, then tries 905 and so on, going from 1023 back to 0. The loop ends because intern
// keeps at least half of the slots empty; slots_ itself must not be empty.
std::size_t TWordFigures::place(std::string_view word, std::uint32_t h) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = h & mask;; at = (at + 1) & mask) {
    const TSlot& slot = slots_[at];
    // The test for 0 has to come first: an empty slot has no word, and id - 1 would wrap round.
    if (slot.id == 0 || (slot.hash == h && words_[slot.id - 1] == word)) return at;
  }
}

std::uint32_t TWordFigures::intern(std::string_view word) {
  const std::uint32_t h = hash(word);
  TSlot& found = slots_[place(word, h)];
  if (found.id != 0) return found.id - 1;
  const auto id = static_cast<std::uint32_t>(words_.size());
  // Filled before the table grows, so that the move below carries the new word along with the old
  // ones. The reference found must not be used after the swap.
  found = {.hash = h, .id = id + 1};
  // words_ does not hold the new word yet, hence the + 1. With 1024 slots the 512th word still
  // fits (512 * 2 = 1024); the 513th gives 1026 and doubles the table.
  if ((words_.size() + 1) * 2 > slots_.size()) {
    std::vector<TSlot> old(slots_.size() * 2, TSlot{});
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const TSlot& slot : old) {
      if (slot.id == 0) continue;
      // A slot's place depends on the table's size, so each is found anew from the stored hash. No
      // words are compared: those in the table all differ, and the newest is not in words_ yet.
      std::size_t at = slot.hash & mask;
      while (slots_[at].id != 0) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }
  // The three vectors grow together, so a number handed out is a valid index in each of them.
  words_.emplace_back(word);
  targetcounts_.push_back(0);
  referencecounts_.push_back(0);
  return id;
}

std::optional<std::uint32_t> TWordFigures::id(std::string_view word) const {
  // Without slots the mask in place would wrap to the largest size_t and the probe would read
  // outside the vector.
  if (slots_.empty()) return std::nullopt;  // nothing gathered
  const TSlot& found = slots_[place(word, hash(word))];
  if (found.id == 0) return std::nullopt;
  return found.id - 1;
}

void TWordFigures::starttext() {
  current_.clear();
  texttokens_ = 0;
  // In a run of one text the run's counter serves for the text too, so that its tokens are not
  // counted twice over.
  if (choice_.diversity && !onetext_)
    textdivcounter_ = std::make_unique<analysis::TDiversityCounter>(diversityoptions());
}

void TWordFigures::add(std::string_view word) {
  const std::uint32_t id = intern(word);
  ++targetcounts_[id];
  ++texttokens_;
  if (choice_.pertext) {
    // A text's vector reaches only as far as the words known when it last grew, so earlier texts
    // have shorter ones than later texts. textcounts reads the missing end as 0.
    if (current_.size() <= id) current_.resize(words_.size(), 0);
    ++current_[id];
  }
  if (choice_.diversity) {
    rundivcounter_->add(id);
    if (textdivcounter_) textdivcounter_->add(id);
  }
}

void TWordFigures::endtext() {
  // A text without tokens is dropped by the run, and adds nothing here.
  if (texttokens_ == 0) return;
  ++targettexts_;
  targettokens_ += texttokens_;
  if (choice_.pertext) texts_.push_back(std::move(current_));
  // A moved-from vector is valid but its content is unspecified; clearing makes it empty for
  // certain.
  current_.clear();
  if (choice_.diversity) {
    // Taken after each text that held tokens, so the last one leaves the figures of the whole run.
    rundiv_ = rundivcounter_->result();
    textdiv_.push_back(textdivcounter_ ? textdivcounter_->result() : rundiv_);
  }
}

void TWordFigures::addreference(std::string_view word) {
  // A word met only in the reference gets a number as well, with a target count of 0, so
  // keynessrows finds it in the same pass.
  ++referencecounts_[intern(word)];
  ++referencetokens_;
}

std::vector<std::int64_t> TWordFigures::textcounts(std::uint32_t id) const {
  std::vector<std::int64_t> counts;
  counts.reserve(texts_.size());
  for (const std::vector<std::int32_t>& text : texts_)
    counts.push_back(id < text.size() ? text[id] : 0);
  return counts;
}

// sizes must list the same texts in the same order as texts_, since counts and sizes are matched
// by position.
analysis::TDispersion TWordFigures::dispersion(std::uint32_t id,
                                               const std::vector<std::int64_t>& sizes) const {
  return analysis::dispersion(textcounts(id), sizes);
}

std::vector<TKeynessRow> TWordFigures::keynessrows(std::int64_t mincount) const {
  std::vector<TKeynessRow> rows;
  for (std::uint32_t id = 0; id < words_.size(); ++id) {
    const std::int64_t a = targetcounts_[id], b = referencecounts_[id];
    // One side reaching mincount is enough: with 5, a word counted 3 times in the target and 7
    // times in the reference stays. With 0 no word is left out.
    if (a < mincount && b < mincount) continue;
    TKeynessRow row{.word = words_[id],
                    .target = a,
                    .reference = b,
                    .figures = analysis::keyness(a, targettokens_, b, referencetokens_)};
    row.significance = analysis::significance(row.figures.g2);
    rows.push_back(std::move(row));
  }
  // The sign counts, not the size alone: 12 comes before 3, and -20 after both. std::sort does not
  // keep the order of equal elements, so the word decides between equal figures and the table
  // comes out the same each time.
  std::sort(rows.begin(), rows.end(), [](const TKeynessRow& x, const TKeynessRow& y) {
    if (x.figures.g2 != y.figures.g2) return x.figures.g2 > y.figures.g2;
    return common::compareword(x.word, y.word) < 0;
  });
  return rows;
}

std::string figuretext(std::optional<double> value) {
  if (!value) return "";
  // Plain digits where they are short (200000, not 2e+05), else the exponent form.
  const double size = std::fabs(*value);
  // Zero needs its own test because it lies below 1e-4. 0.0001 is still written plainly, while
  // 0.00005 becomes 5e-05.
  const bool plain = size == 0 || (size >= 1e-4 && size < 1e15);
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, *value,
                    plain ? std::chars_format::fixed : std::chars_format::scientific);
  // to_chars writes no terminating zero, so the text ends at the pointer it returns.
  return std::string(text, result.ptr);
}

namespace {

std::string integertext(std::int64_t value) { return std::to_string(value); }

// The significance mark of a row: one star per critical value passed, as p < .05, .01, .001 and
// .0001.
std::string mark(int significance) {
  // 0 gives an empty cell and 3 gives ***; a negative value would turn into a huge length.
  return std::string(static_cast<std::size_t>(significance), '*');
}

// A CSV line of cells in UTF-8: the first textcells are text (a word, a column's name), made
// cells as csvcell makes them; the others are numbers, written as they are, so that a negative
// one stays a number.
void writerow(common::TextWriter& out, const std::vector<std::string>& cells,
              std::size_t textcells = 1) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    line += i < textcells ? common::csvcell(cells[i]) : cells[i];
  }
  line += "\r\n";
  out.writeutf8(line);
}

}  // namespace

void writekeynesscsv(const TWordFigures& figures, const std::vector<TKeynessRow>& rows,
                     common::TextWriter& out) {
  std::string formula(analysis::kKeynessFormula);
  // A line break inside the formula would start a line without its "#", so the formula is brought
  // onto one line.
  std::replace(formula.begin(), formula.end(), '\n', ' ');
  out.writeutf8("# formula: " + formula + "\r\n");
  out.writeutf8("# target: texts " + std::to_string(figures.targettexts()) + ", tokens " +
                integertext(figures.targettokens()) + "\r\n");
  out.writeutf8("# reference: texts " + std::to_string(figures.referencetexts()) + ", tokens " +
                integertext(figures.referencetokens()) + "\r\n");
  // The 10 makes all ten column names text cells; it has to follow when a column is added or taken
  // out.
  writerow(out,
           {"word", "target", "reference", "target_per_million", "reference_per_million", "g2", "p",
            "log_ratio", "pct_diff", "significance"},
           10);
  for (const TKeynessRow& row : rows)
    writerow(
        out,
        {common::toutf8(row.word), integertext(row.target), integertext(row.reference),
         figuretext(row.figures.targetpermillion), figuretext(row.figures.referencepermillion),
         figuretext(row.figures.g2), figuretext(row.figures.p), figuretext(row.figures.logratio),
         figuretext(row.figures.pctdiff), mark(row.significance)});  // stars need no quoting
}

namespace {

// Writes the rows of the tidy table in the frequency list's order.
class TableRows : public TListSink {
 public:
  // The token counts are widened to 64 bits once here, as dispersion wants them, rather than for
  // each word.
  TableRows(const TRunContext& rc, common::TextWriter& out)
      : rc_(rc), out_(out), sizes_(rc.filetokens.begin(), rc.filetokens.end()) {}
  void line(const TCounterWord& word, std::int32_t count) override {
    std::vector<std::string> cells{common::toutf8(word.view()), integertext(count)};
    const std::optional<std::uint32_t> id = rc_.figures.id(word.view());
    if (!id) return;  // every counted word was met by the figures as well
    // One cell for each text kept by endtext. The header of writetablecsv has one column for each
    // name in rc.countedfiles, so the two must agree in number and order.
    for (const std::int64_t n : rc_.figures.textcounts(*id)) cells.push_back(integertext(n));
    const analysis::TDispersion d = rc_.figures.dispersion(*id, sizes_);
    cells.push_back(integertext(d.range));
    cells.push_back(figuretext(d.rangepercent));
    cells.push_back(figuretext(d.permillion));
    cells.push_back(figuretext(d.juillandd));
    cells.push_back(figuretext(d.dp));
    cells.push_back(figuretext(d.dpnorm));
    writerow(out_, cells);
  }

 private:
  const TRunContext& rc_;
  common::TextWriter& out_;
  std::vector<std::int64_t> sizes_;
};

}  // namespace

void writetablecsv(TRunContext& rc, common::TextWriter& out) {
  std::vector<std::string> header{"word", "count"};
  for (const std::string& name : rc.countedfiles)
    header.push_back(common::isstandardinputcopy(name) ? std::string(common::kStandardInputName)
                                                       : name);
  for (const char* column :
       {"range", "range_percent", "per_million", "juilland_d", "dp", "dp_norm"})
    header.emplace_back(column);
  // The file names in the header are text too and may hold commas, so all the cells pass through
  // csvcell.
  writerow(out, header, header.size());
  rankwords(rc.trees);
  TableRows rows(rc, out);
  // Hands each word to TableRows::line, which writes its row at once; the table is not held in
  // memory.
  writefreqlist(rc.trees, rows);
}

}  // namespace words
