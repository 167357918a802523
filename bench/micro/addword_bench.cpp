// addword: the counting program's word tree counting the tokens of real text (mostly words it
// has already), and growing by new words only.
#include <benchmark/benchmark.h>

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

}  // namespace
