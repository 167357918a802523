// The scanner: words cut from upper-cased lines, the upper-casing itself, and the scan of a whole
// file into the type tree.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_support.h"
#include "common/charclasses.h"
#include "common/codepage.h"
#include "common/textfile.h"
#include "common/word_cutter.h"
#include "kestrom/core/scan/scanner.h"

namespace {

// Adds two bytes to each line's length for a line end, so an empty line counts 2 and one of 10
// characters 12.
std::int64_t bytesof(const std::vector<std::string>& lines) {
  std::int64_t bytes = 0;
  for (const std::string& line : lines) bytes += static_cast<std::int64_t>(line.size()) + 2;
  return bytes;
}

// One iteration cuts every example line once. The lines are fetched before the loop, so loading
// them is not timed.
void BM_cutword(benchmark::State& state) {
  const auto& lines = bench::examplelines();
  const auto classes = common::defaultcharclasses(common::TDefaultClasses::kProfiler);
  const common::TClassLens lens{classes};
  char word[kestrom::TShortText::kMax];
  std::int64_t words = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      std::size_t pos = 0;
      // The template arguments match those in exampletokens, so both cut the same words; pos
      // starts again at 0 for each line.
      while (common::cutword<kestrom::TShortText::kMax, common::TLongRun::kTruncate>(
                 lens, line.data(), line.size(), pos, word) != 0)
        ++words;
    }
    benchmark::DoNotOptimize(word);
  }
  state.SetBytesProcessed(state.iterations() * bytesof(lines));
  // words has added up over all iterations already, unlike bytesof(lines), which is one pass and
  // needs multiplying.
  state.SetItemsProcessed(words);
}
BENCHMARK(BM_cutword);

void BM_uppercase1252(benchmark::State& state) {
  const auto& lines = bench::examplelines();
  std::string line;
  for (auto _ : state) {
    for (const std::string& source : lines) {
      // Upper-casing works in place, so it gets a copy and the shared lines stay as they are;
      // reusing one string saves allocations, but the copying is timed.
      line.assign(source);
      common::uppercase1252(line);
      benchmark::DoNotOptimize(line.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * bytesof(lines));
}
BENCHMARK(BM_uppercase1252);

// scanfile over the example texts repeated to about 1 MB: reading, upper-casing, cutting and
// counting in the type tree, as a run does it.
void BM_scanfile(benchmark::State& state) {
  common::TScratchDir dir("kestrom-bench");
  const std::string name = dir.path() + "texts.txt";
  {
    common::TextWriter out(name);
    std::int64_t written = 0;
    // Only whole passes over the lines are written, so the file can exceed 1048576 bytes by up to
    // one pass: passes of 400000 bytes would make three, 1200000.
    while (written < (1 << 20)) {
      for (const std::string& line : bench::examplelines()) out.writeline(line);
      written += bytesof(bench::examplelines());
    }
    // Closed before file_size is asked, so that the size covers all the text written.
    out.close();
  }
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(name));
  for (auto _ : state) {
    // Each iteration scans into a new store, set up off the clock, so that no words from the scan
    // before are in its tree.
    state.PauseTiming();
    bench::Store store;
    state.ResumeTiming();
    kestrom::scanfile(store.rc, name);
    benchmark::DoNotOptimize(store.rc.counts.totaltokens);
  }
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_scanfile)->Unit(benchmark::kMillisecond);

}  // namespace
