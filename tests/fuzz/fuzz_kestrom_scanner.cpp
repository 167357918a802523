// kestrom's word cutter over the default table: every word starts with a word-start character,
// runs over word characters only, is at most 30 long, is the start of a run that ends at a
// separator or the line's end, and lies in the line after the last one; cutword finds the same
// words, and so does the cutter when the line comes in two parts, wherever the cut falls. The
// first byte of the input says where the line is cut.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/charclasses.h"
#include "common/word_cutter.h"
#include "fuzz_support.h"
#include "kestrom/core/store/word_node.h"

namespace {

struct TFound {
  std::string word;
  std::size_t start;  // where the word begins in the line
  std::size_t end;    // where its run ends
};

using TCutter = common::TPartCutter<kestrom::TShortText::kMax, common::TClassLens>;

// The words of line given to the cutter as [0, cut) and [cut, size).
std::vector<TFound> inparts(const common::TClassLens& lens, std::string_view line,
                            std::size_t cut) {
  std::vector<TFound> found;
  TCutter cutter(lens);
  char word[kestrom::TShortText::kMax];
  TCutter::TWord w;
  std::size_t heldfrom = 0;
  for (int k = 0; k < 2; ++k) {
    const std::size_t from = k == 0 ? 0 : cut;
    const std::string_view part = k == 0 ? line.substr(0, cut) : line.substr(cut);
    cutter.give(part, k == 1);
    while (cutter.next(word, w)) {
      const std::size_t start = w.start == TCutter::kEarlier ? heldfrom : from + w.start;
      FUZZ_CHECK(w.raw == line.substr(start, w.len));
      found.push_back({std::string(word, w.len), start, from + w.end});
    }
    heldfrom = from + cutter.used();
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const common::TCharClasses classes =
      common::defaultcharclasses(common::TDefaultClasses::kProfiler);
  if (size == 0) return 0;
  const common::TClassLens lens{classes};
  const std::string_view line(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<TFound> whole = inparts(lens, line, line.size());
  std::size_t last = 0;
  for (const TFound& f : whole) {
    FUZZ_CHECK(!f.word.empty() && f.word.size() <= kestrom::TShortText::kMax);
    FUZZ_CHECK(f.start >= last);
    FUZZ_CHECK(line.substr(f.start, f.word.size()) == f.word);
    FUZZ_CHECK(classes[f.word[0]] == 2);
    FUZZ_CHECK(f.end >= f.start + f.word.size() && f.end <= line.size());
    for (std::size_t i = f.start; i < f.end; ++i) FUZZ_CHECK(classes[line[i]] != 0);
    FUZZ_CHECK(f.end == line.size() || classes[line[f.end]] == 0);
    if (f.word.size() < kestrom::TShortText::kMax) FUZZ_CHECK(f.end == f.start + f.word.size());
    last = f.end;
  }
  // cutword over the whole line agrees word for word.
  std::size_t pos = 0;
  char word[kestrom::TShortText::kMax];
  std::size_t k = 0;
  while (const std::size_t len =
             common::cutword<kestrom::TShortText::kMax, common::TLongRun::kTruncate>(
                 lens, line.data(), line.size(), pos, word)) {
    FUZZ_CHECK(k < whole.size());
    FUZZ_CHECK(std::string_view(word, len) == whole[k].word);
    FUZZ_CHECK(pos == whole[k].end);
    ++k;
  }
  FUZZ_CHECK(k == whole.size());
  const std::size_t cut = line.size() * data[0] / 255;
  const std::vector<TFound> split = inparts(lens, line, cut);
  FUZZ_CHECK(split.size() == whole.size());
  for (std::size_t i = 0; i < split.size(); ++i) {
    FUZZ_CHECK(split[i].word == whole[i].word);
    FUZZ_CHECK(split[i].start == whole[i].start);
    FUZZ_CHECK(split[i].end == whole[i].end);
  }
  return 0;
}
