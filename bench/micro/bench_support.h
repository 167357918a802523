// Shared set-up of the micro-benchmarks: a run context with an empty word store in a scratch
// folder (common/scratch_dir.h), and the words they feed it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/scratch_dir.h"
#include "kestrom/core/context/headless_screen.h"
#include "kestrom/core/context/run_context.h"

namespace bench {

// A run context prepared as a run's start leaves it: empty trees, node block 0, the overflow
// file in a scratch directory, the default character classes, filefreq slot 1.
struct Store {
  Store();
  common::TScratchDir dir{"kestrom-bench"};
  kestrom::HeadlessScreen screen;
  kestrom::TRunContext rc{screen};
};

// The upper-cased lines of the example texts, and the words the profiler cuts from them.
const std::vector<std::string>& examplelines();
const std::vector<kestrom::TShortText>& exampletokens();

// count distinct upper-case words of 6 to 14 letters, the same for the same seed.
std::vector<kestrom::TShortText> inventedwords(std::int32_t count, std::uint32_t seed);

// Writes count nodes numbered 1 to count, each with a distinct invented word and a typefreq drawn
// from a Zipf-like law, as a scan leaves them before the sort.
void fillstore(kestrom::TRunContext& rc, std::int32_t count);

}  // namespace bench
