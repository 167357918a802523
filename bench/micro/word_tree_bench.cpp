// addtowrdlist: the type tree counting the tokens of real text (mostly words it has already), and
// growing by new words only, within the memory blocks and on into the overflow file. The batched
// adder of the scanner against word-by-word insertion on Zipf-distributed tokens.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "bench_support.h"
#include "kestrom/core/store/word_tree.h"

namespace {

void insert(kestrom::TRunContext& rc, const kestrom::TShortText& word) {
  rc.control.depth = 0;
  kestrom::addtowrdlist(kestrom::typerun(rc),
                        rc.trees.typeroots[static_cast<unsigned char>(word.chars[0])], word,
                        rc.trees.typegrew);
}

// The example texts' tokens, over and over, into one tree.
void BM_addtowrdlist_text(benchmark::State& state) {
  const auto& tokens = bench::exampletokens();
  bench::Store store;
  std::size_t next = 0;
  for (auto _ : state) {
    insert(store.rc, tokens[next]);
    if (++next == tokens.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["types"] = static_cast<double>(store.rc.store.nodecount());
}
BENCHMARK(BM_addtowrdlist_text);

// range(0) distinct words into a fresh tree; beyond 179999 nodes they go to the overflow file.
void BM_addtowrdlist_newtypes(benchmark::State& state) {
  const auto count = static_cast<std::int32_t>(state.range(0));
  const std::vector<kestrom::TShortText> words = bench::inventedwords(count, 3);
  for (auto _ : state) {
    state.PauseTiming();
    bench::Store store;
    state.ResumeTiming();
    for (const auto& word : words) insert(store.rc, word);
    benchmark::DoNotOptimize(store.rc.store.nodecount());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_addtowrdlist_newtypes)
    ->Arg(100000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// range(0) tokens drawn by a Zipf law from 600000 invented words, so that the trees reach into
// the overflow file; the same tokens for both ways of adding them.
const std::vector<kestrom::TShortText>& zipftokens(std::int32_t count) {
  static std::vector<kestrom::TShortText> tokens;
  if (tokens.size() == static_cast<std::size_t>(count)) return tokens;
  constexpr std::int32_t kForms = 600000;
  const std::vector<kestrom::TShortText> forms = bench::inventedwords(kForms, 5);
  std::vector<double> cumulative(kForms);
  double total = 0;
  for (std::int32_t r = 0; r < kForms; ++r)
    cumulative[static_cast<std::size_t>(r)] = total += 1.0 / (r + 1);
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> uniform(0, total);
  tokens.clear();
  for (std::int32_t i = 0; i < count; ++i) {
    const auto at = std::lower_bound(cumulative.begin(), cumulative.end(), uniform(random));
    tokens.push_back(forms[static_cast<std::size_t>(at - cumulative.begin())]);
  }
  return tokens;
}

void BM_addtowrdlist_zipf(benchmark::State& state) {
  const auto& tokens = zipftokens(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    bench::Store store;
    state.ResumeTiming();
    for (const auto& word : tokens) insert(store.rc, word);
    benchmark::DoNotOptimize(store.rc.store.nodecount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_addtowrdlist_zipf)->Arg(4000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_typeadder_zipf(benchmark::State& state) {
  const auto& tokens = zipftokens(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    bench::Store store;
    state.ResumeTiming();
    kestrom::TTypeAdder adder(kestrom::typerun(store.rc), store.rc.trees, store.rc.evidence);
    for (const auto& word : tokens) adder.add(word);
    adder.flush();
    benchmark::DoNotOptimize(store.rc.store.nodecount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_typeadder_zipf)->Arg(4000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
