// addtowrdlist: the type tree counting the tokens of real text (mostly words it has already), and
// growing by new words only, within the memory blocks and on into the overflow file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "kestrom/core/word_tree.h"

namespace {

void insert(kestrom::TRunContext& rc, const kestrom::TShortText& word) {
  rc.depth = 0;
  kestrom::addtowrdlist(rc, rc.typeroots[static_cast<unsigned char>(word.chars[0])], word,
                        rc.typegrew);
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
  state.counters["types"] = static_cast<double>(store.rc.nodecount);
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
    benchmark::DoNotOptimize(store.rc.nodecount);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_addtowrdlist_newtypes)
    ->Arg(100000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
