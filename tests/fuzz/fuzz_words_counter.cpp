// words' counting: the word tree, fed the tokens of a text, holds exactly the counts a plain map
// gives, in ascending order, and the frequency order holds the same words with the same counts.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "common/charclasses.h"
#include "fuzz_support.h"
#include "tests/words_scanline.h"
#include "words/core/counter_tree.h"

namespace {

// Each input's tokens go into both the word tree and a plain map, and the tree's two listings,
// collected here in the order written, are checked against the map. The trees outlive an input, so
// they are reset before each one.
class Collect : public words::TListSink {
 public:
  std::vector<std::pair<std::string, std::int32_t>> lines;
  void line(const words::TCounterWord& word, std::int32_t count) override {
    lines.emplace_back(std::string(word.view()), count);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const common::TCharClasses classes =
      common::defaultcharclasses(common::TDefaultClasses::kCounter);
  // Allocated once and never deleted; later inputs reuse the same trees.
  static words::TCounterTrees& trees = *new words::TCounterTrees;
  trees.reset();
  // Ordered by the tree's own comparison, so walking the map gives the order the alphabetical list
  // must have.
  std::map<std::string, std::int32_t, bool (*)(const std::string&, const std::string&)> plain(
      [](const std::string& a, const std::string& b) { return words::compareword(a, b) < 0; });
  words::scanline(std::string_view(reinterpret_cast<const char*>(data), size), classes,
                  [&](std::string_view word) {
                    FUZZ_CHECK(!word.empty() && word.size() <= words::kMaxWordLength);
                    bool grew = false;
                    words::addword(trees, trees.wordroot, word, grew);
                    ++plain[std::string(word)];
                  });
  Collect alpha;
  words::writealphalist(trees, alpha);
  // Equal sizes keep the index i below within alpha.lines.
  FUZZ_CHECK(alpha.lines.size() == plain.size());
  FUZZ_CHECK(trees.uniquewords == static_cast<std::int32_t>(plain.size()));
  std::size_t i = 0;
  for (const auto& [word, count] : plain) {
    FUZZ_CHECK(alpha.lines[i].first == word);
    FUZZ_CHECK(alpha.lines[i].second == count);
    ++i;
  }
  words::buildcounttree(trees);
  Collect freq;
  words::writefreqlist(trees, freq);
  FUZZ_CHECK(freq.lines.size() == plain.size());
  for (std::size_t k = 0; k < freq.lines.size(); ++k) {
    // A listed word the map lacks makes at() throw, so it cannot pass unnoticed.
    FUZZ_CHECK(plain.at(freq.lines[k].first) == freq.lines[k].second);
    // Ties may stand in either order: counts 5, 3, 3 pass, 3, 5 fails.
    if (k > 0) FUZZ_CHECK(freq.lines[k - 1].second >= freq.lines[k].second);
  }
  return 0;
}
