// Shared set-up of the micro-benchmarks.
#include "bench_support.h"

#include <algorithm>
#include <filesystem>
#include <random>

#include "common/charclasses.h"
#include "common/codepage.h"
#include "common/textfile.h"
#include "common/word_cutter.h"
#include "kestrom/core/scan/scanner.h"

namespace bench {

// dir is declared before rc in Store, so the scratch folder exists before its path is handed to
// the store here, and it outlives rc on destruction.
Store::Store() {
  rc.settings.progdir = dir.path();
  rc.store.reset(dir.path() + kestrom::kTreeFileName);
  rc.trees.typeroots.clear();
  rc.trees.famroots.clear();
  rc.settings.charclasses = common::defaultcharclasses(common::TDefaultClasses::kProfiler);
  // Slot 1 is also where fillstore puts its counts (filefreq[1]), so the two must change together.
  rc.control.fileindex = 1;
  rc.control.curslot = 1;
}

// The files are read at the first call only; later calls return the same vector, so a benchmark
// that calls this before its loop keeps the reading out of its time.
const std::vector<std::string>& examplelines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(KESTROM_EXAMPLES) + "/texts"))
      if (entry.path().extension() == ".txt") paths.push_back(entry.path());
    // A directory iterator gives no fixed order; sorting keeps the lines, and the tokens cut from
    // them, in the same order on every run.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> all;
    for (const auto& path : paths)
      for (std::string& line : common::readlines(path.string())) {
        common::uppercase1252(line);
        all.push_back(std::move(line));
      }
    return all;
  }();
  return lines;
}

const std::vector<kestrom::TShortText>& exampletokens() {
  static const std::vector<kestrom::TShortText> tokens = [] {
    const auto classes = common::defaultcharclasses(common::TDefaultClasses::kProfiler);
    std::vector<kestrom::TShortText> all;
    const common::TClassLens lens{classes};
    kestrom::TShortText word;
    for (const std::string& line : examplelines()) {
      std::size_t pos = 0;
      // cutword writes into word.chars and moves pos on; a length of 0 means that the line holds
      // no more words.
      while ((word.len = static_cast<std::uint8_t>(
                  common::cutword<kestrom::TShortText::kMax, common::TLongRun::kTruncate>(
                      lens, line.data(), line.size(), pos, word.chars))) != 0)
        all.push_back(word);
    }
    return all;
  }();
  return tokens;
}

std::vector<kestrom::TShortText> inventedwords(std::int32_t count, std::uint32_t seed) {
  // The first six letters spell a scrambled count in base 26 (the multiplier is prime to 26),
  // so the words are distinct; up to eight random letters follow.
  constexpr std::uint64_t kSpace = 26ull * 26 * 26 * 26 * 26 * 26;
  std::mt19937 random(seed);
  std::vector<kestrom::TShortText> words(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    // Letters come lowest digit first: with seed 3, i = 0 gives code 3 and "DAAAAA", i = 1 gives
    // 3733744 and "OHLEIA". Codes repeat only once count exceeds 26^6 = 308915776.
    std::uint64_t code = (static_cast<std::uint64_t>(i) * 3733741ull + seed) % kSpace;
    kestrom::TShortText& word = words[static_cast<std::size_t>(i)];
    for (int k = 0; k < 6; ++k, code /= 26)
      word.chars[word.len++] = static_cast<char>('A' + code % 26);
    // random() % 9 is 0 to 8, hence 6 to 14 letters in all.
    for (int extra = static_cast<int>(random() % 9); extra > 0; --extra)
      word.chars[word.len++] = static_cast<char>('A' + random() % 26);
  }
  return words;
}

// Nodes are written straight by number, word n - 1 into node n, without touching the tree roots.
// The divisor runs from 1 to count, so typefreq ranges from 100001 down to 1 once the divisor
// passes 100000.
void fillstore(kestrom::TRunContext& rc, std::int32_t count) {
  std::vector<kestrom::TShortText> words = inventedwords(count, 7);
  std::mt19937 random(11);
  for (std::int32_t n = 1; n <= count; ++n) {
    kestrom::TWordNode node = rc.store.blanknode();
    node.word = words[static_cast<std::size_t>(n - 1)];
    // Zipf-like: the count falls with a random rank.
    node.typefreq = static_cast<std::int32_t>(1 + 100000 / (1 + random() % count));
    node.listnum = kestrom::kNoList;
    node.filefreq[1] = node.typefreq;
    rc.store.setnodecount(n);
    rc.store.writenode(n, node);
  }
}

}  // namespace bench
