// A batch press beside a folder of many files: the start-up folder, where the class file is
// looked up without regard to letter case, holds the texts and many other files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/scratch_dir.h"
#include "common/textfile.h"
#include "kestrom/core/context/headless_screen.h"
#include "kestrom/core/context/run_context.h"
#include "kestrom/core/press/run_request.h"

namespace {

void writeto(const std::string& path, const std::string& text) {
  common::TextWriter out(path);
  out.write(text);
  out.close();
}

// range(0): the other files in the folder. Items are texts profiled.
void BM_batchbesidemanyfiles(benchmark::State& state) {
  common::TScratchDir dir("kestrom-bench");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  for (int k = 1; k <= 3; ++k)
    writeto("BASEWRD" + std::to_string(k) + ".txt", "the\r\n\tthose\r\n");
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%06lld.dat", static_cast<long long>(i));
    std::FILE* file = std::fopen(name, "w");
    if (file != nullptr) std::fclose(file);
  }
  std::vector<std::string> texts;
  for (int i = 0; i < 20; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "t%02d.txt", i);
    texts.emplace_back(name);
    writeto(texts.back(), "The cat sat on the mat.\r\n");
  }
  for (auto _ : state) {
    kestrom::HeadlessScreen screen;
    kestrom::TRunContext rc{screen};
    kestrom::TRunRequest request;
    request.texts = texts;
    request.listfolder = dir.path();
    request.batch = true;
    request.askbatchreplace = false;
    kestrom::runrequest(rc, request);
    if (rc.control.stoprun) state.SkipWithError("the batch stopped");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
  std::filesystem::current_path(previous);
}
BENCHMARK(BM_batchbesidemanyfiles)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
