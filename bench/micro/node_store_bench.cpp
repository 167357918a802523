// The node store: copies of 188-byte nodes in and out of the memory blocks and the overflow file,
// in node-number order and at random, over a hot set that the page cache holds and a cold one
// that it does not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "bench_support.h"
#include "kestrom/core/store/node_store.h"

namespace {

using kestrom::kMemLimit;

// Overflow records the store holds: 94 MB of file, far beyond the page cache's 12 MB.
constexpr std::int32_t kOverflowNodes = 500000;
// An overflow stretch that fits in the page cache.
constexpr std::int32_t kHotNodes = 32768;

// One store, filled once, shared by every benchmark of this file.
bench::Store& sharedstore() {
  static bench::Store* store = [] {
    auto* s = new bench::Store;
    kestrom::TWordNode node = s->rc.store.blanknode();
    for (std::int32_t n = 1; n <= kMemLimit + kOverflowNodes; ++n) {
      s->rc.store.setnodecount(n);
      s->rc.store.writenode(n, node);
    }
    return s;
  }();
  return *store;
}

// The node numbers a benchmark visits: first to first + count - 1, shuffled when random.
std::vector<std::int32_t> visits(std::int32_t first, std::int32_t count, bool random) {
  std::vector<std::int32_t> numbers(static_cast<std::size_t>(count));
  std::iota(numbers.begin(), numbers.end(), first);
  if (random) std::shuffle(numbers.begin(), numbers.end(), std::mt19937(5));
  return numbers;
}

enum Where { kMemory, kOverflowHot, kOverflowCold };

std::vector<std::int32_t> visitsfor(Where where, bool random) {
  switch (where) {
    case kMemory:
      return visits(1, kMemLimit, random);
    case kOverflowHot:
      return visits(kMemLimit + 1, kHotNodes, random);
    case kOverflowCold:
      return visits(kMemLimit + 1, kOverflowNodes, random);
  }
  return {};
}

void setlabel(benchmark::State& state, Where where, bool random) {
  static const char* const kWhere[] = {"memory", "overflow hot", "overflow cold"};
  state.SetLabel(std::string(kWhere[where]) + (random ? ", random" : ", in order"));
}

void BM_readnode(benchmark::State& state) {
  const auto where = static_cast<Where>(state.range(0));
  const bool random = state.range(1) != 0;
  kestrom::TRunContext& rc = sharedstore().rc;
  const std::vector<std::int32_t> numbers = visitsfor(where, random);
  std::size_t next = 0;
  kestrom::TWordNode node;
  for (auto _ : state) {
    rc.store.readnode(numbers[next], node, "bench", rc.control.depth);
    benchmark::DoNotOptimize(node);
    if (++next == numbers.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sizeof node));
  setlabel(state, where, random);
}

void BM_writenode(benchmark::State& state) {
  const auto where = static_cast<Where>(state.range(0));
  const bool random = state.range(1) != 0;
  kestrom::TRunContext& rc = sharedstore().rc;
  const std::vector<std::int32_t> numbers = visitsfor(where, random);
  std::size_t next = 0;
  kestrom::TWordNode node = rc.store.blanknode();
  for (auto _ : state) {
    ++node.typefreq;
    rc.store.writenode(numbers[next], node);
    if (++next == numbers.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sizeof node));
  setlabel(state, where, random);
}

void whereandorder(benchmark::internal::Benchmark* b) {
  for (int where : {kMemory, kOverflowHot, kOverflowCold})
    for (int random : {0, 1}) b->Args({where, random});
}

BENCHMARK(BM_readnode)->Apply(whereandorder);
BENCHMARK(BM_writenode)->Apply(whereandorder);

}  // namespace
