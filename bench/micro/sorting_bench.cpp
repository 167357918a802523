// sortstore: the in-place sort of the whole node store before a frequency or range list, on a
// store that fits in memory and on one that reaches far into the overflow file.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_support.h"
#include "kestrom/core/store/sorting.h"

namespace {

void sortbench(benchmark::State& state, kestrom::TSortCompare compare) {
  const auto count = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    bench::Store store;
    bench::fillstore(store.rc, count);
    state.ResumeTiming();
    kestrom::sortstore(kestrom::treerun(store.rc), store.rc.control.fileindex, compare);
    benchmark::DoNotOptimize(store.rc.store.nodecount());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_sortstore_freq(benchmark::State& state) { sortbench(state, kestrom::comparefreq); }
void BM_sortstore_range(benchmark::State& state) { sortbench(state, kestrom::comparerange); }

BENCHMARK(BM_sortstore_freq)
    ->Arg(100000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_sortstore_range)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
