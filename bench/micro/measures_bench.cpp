// TDiversityCounter over a long text: 20 million tokens drawn from a Zipfian vocabulary of
// 200,000 types (the frequency of rank r as 1 / r), as a large corpus's run hands them in. The
// items are tokens, so the rate printed is the cost per token: add() for each, then result()
// (MTLD's backward pass and HD-D) once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "common/analysis/measures.h"

namespace {

constexpr std::size_t kTokens = 20'000'000;
constexpr std::size_t kTypes = 200'000;

const std::vector<std::uint32_t>& zipftokens() {
  static const std::vector<std::uint32_t> tokens = [] {
    std::vector<double> cumulative(kTypes);
    double sum = 0;
    for (std::size_t r = 0; r < kTypes; ++r)
      cumulative[r] = sum += 1.0 / static_cast<double>(r + 1);
    std::mt19937_64 random(39);
    std::uniform_real_distribution<double> uniform(0, sum);
    std::vector<std::uint32_t> drawn(kTokens);
    for (auto& token : drawn)
      token = static_cast<std::uint32_t>(
          std::lower_bound(cumulative.begin(), cumulative.end(), uniform(random)) -
          cumulative.begin());
    return drawn;
  }();
  return tokens;
}

void BM_diversity_zipf(benchmark::State& state) {
  const std::vector<std::uint32_t>& tokens = zipftokens();
  for (auto _ : state) {
    common::analysis::TDiversityCounter counter;
    for (std::uint32_t token : tokens) counter.add(token);
    benchmark::DoNotOptimize(counter.result());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * tokens.size()));
}
BENCHMARK(BM_diversity_zipf)->Iterations(3)->Unit(benchmark::kMillisecond);

// add() alone: what a scan pays as it reads.
void BM_diversity_zipf_add(benchmark::State& state) {
  const std::vector<std::uint32_t>& tokens = zipftokens();
  for (auto _ : state) {
    common::analysis::TDiversityCounter counter;
    for (std::uint32_t token : tokens) counter.add(token);
    benchmark::DoNotOptimize(counter);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * tokens.size()));
}
BENCHMARK(BM_diversity_zipf_add)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
