// addword and addwords: the counting program's word tree counting the tokens of real text (mostly
// words it has already), and growing by new words only; one word at a time and in the batches of
// a counting run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_support.h"
#include "words/core/counter_tree.h"

namespace {

std::vector<std::string> strings(const std::vector<kestrom::TShortText>& words) {
  std::vector<std::string> result;
  result.reserve(words.size());
  for (const auto& word : words) result.push_back(word.str());
  return result;
}

// The example texts' tokens, over and over, into one tree.
void BM_addword_text(benchmark::State& state) {
  static const std::vector<std::string> tokens = strings(bench::exampletokens());
  words::TCounterTrees trees;
  bool grew = false;
  std::size_t next = 0;
  for (auto _ : state) {
    words::addword(trees, trees.wordroot, tokens[next], grew);
    if (++next == tokens.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_addword_text);

// range(0) distinct words into a fresh tree, once.
void BM_addword_newtypes(benchmark::State& state) {
  const std::vector<std::string> tokens =
      strings(bench::inventedwords(static_cast<std::int32_t>(state.range(0)), 3));
  for (auto _ : state) {
    words::TCounterTrees trees;
    bool grew = false;
    for (const std::string& token : tokens) words::addword(trees, trees.wordroot, token, grew);
    benchmark::DoNotOptimize(trees.wordroot);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_addword_newtypes)->Arg(500000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Counts tokens over and over, a batch an iteration, as a counting run passes them.
void countinbatches(benchmark::State& state, const std::vector<std::string>& tokens) {
  words::TCounterTrees trees;
  words::TWordBatch batch;
  std::size_t next = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < words::TWordBatch::kSize; ++i) {
      batch.add(tokens[next]);
      if (++next == tokens.size()) next = 0;
    }
    words::addwords(trees, batch);
  }
  state.SetItemsProcessed(state.iterations() * words::TWordBatch::kSize);
}

// BM_addword_text in the batches of a counting run.
void BM_addwords_text(benchmark::State& state) {
  static const std::vector<std::string> tokens = strings(bench::exampletokens());
  countinbatches(state, tokens);
}
BENCHMARK(BM_addwords_text);

// Tokens drawn from range(0) words, the word of rank r about 1/r as often, as a wide vocabulary
// gives them: most lookups go to memory beyond the caches.
void BM_addwords_wide(benchmark::State& state) {
  const auto types = static_cast<std::int32_t>(state.range(0));
  static std::vector<std::string> tokens;
  if (tokens.empty()) {
    const std::vector<std::string> forms = strings(bench::inventedwords(types, 5));
    std::uint64_t seed = 42;
    for (int i = 0; i < 4 * types; ++i) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      // u in (0, 1]; rank = types^u - 1 draws ranks about 1/r.
      const double u = static_cast<double>((seed >> 11) + 1) / 9007199254740992.0;
      const auto rank = static_cast<std::size_t>(std::pow(static_cast<double>(types), u)) - 1;
      tokens.push_back(forms[std::min<std::size_t>(rank, forms.size() - 1)]);
    }
  }
  countinbatches(state, tokens);
}
BENCHMARK(BM_addwords_wide)->Arg(1000000);

// BM_addword_newtypes in batches, with the sort that puts the new words into the tree.
void BM_addwords_newtypes(benchmark::State& state) {
  const std::vector<std::string> tokens =
      strings(bench::inventedwords(static_cast<std::int32_t>(state.range(0)), 3));
  for (auto _ : state) {
    words::TCounterTrees trees;
    words::TWordBatch batch;
    for (const std::string& token : tokens) {
      batch.add(token);
      if (batch.full()) words::addwords(trees, batch);
    }
    words::addwords(trees, batch);
    words::settlewords(trees);
    benchmark::DoNotOptimize(trees.wordroot);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_addwords_newtypes)->Arg(500000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
