// measure-texts [--window W] TEXT...: cuts each text into words as the profiler counts them (its
// token stream over the default classes, upper-cased) and prints, as JSON, every text's tokens as
// word numbers and the figures of common/analysis/measures.h: diversity per text and for the run
// (all texts' tokens in order), dispersion of every word over the texts, and keyness of the first
// half of the texts (the first n / 2) against the rest. tests/check_measures.py works the same
// figures out from the tokens on its own.
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/analysis/measures.h"
#include "common/charclasses.h"
#include "common/textfile.h"
#include "kestrom/core/scan/token_stream.h"

namespace {

using namespace common::analysis;
using nlohmann::json;

// A figure that has no value goes out as null rather than 0 or a missing key, so a reader of the
// JSON finds the same keys in every run and can tell "none" from a true zero.
json orabsent(const std::optional<double>& value) { return value ? json(*value) : json(nullptr); }

// The window, threshold and draws used are printed beside their figures, so that a check can
// repeat the sums with the same settings.
json diversityjson(const TDiversity& d, const TDiversityOptions& options) {
  // All the keys start out as null and are overwritten only when d.mtld holds a result; without
  // one the object still has its full shape.
  json mtld = {{"threshold", options.mtldthreshold},
               {"value", nullptr},
               {"factors_forward", nullptr},
               {"factors_backward", nullptr}};
  if (d.mtld) {
    mtld["value"] = d.mtld->value;
    mtld["factors_forward"] = d.mtld->factorsforward;
    mtld["factors_backward"] = d.mtld->factorsbackward;
  }
  return {{"tokens", d.tokens},
          {"types", d.types},
          {"ttr", orabsent(d.ttr)},
          {"mattr", {{"window", options.mattrwindow}, {"value", orabsent(d.mattr)}}},
          {"mtld", mtld},
          {"hdd", {{"draws", options.hdddraws}, {"value", orabsent(d.hdd)}}}};
}

}  // namespace

int main(int argc, char** argv) {
  TDiversityOptions options;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The extra ++i takes the number along with the flag, so it is not read as a path. A --window
    // with nothing after it fails this test and counts as the name of a text.
    if (arg == "--window" && i + 1 < argc)
      options.mattrwindow = std::atoi(argv[++i]);
    else
      paths.push_back(arg);
  }
  if (paths.empty()) {
    std::cerr << "usage: measure-texts [--window W] TEXT...\n";
    return 2;
  }

  const common::TCharClasses classes =
      common::defaultcharclasses(common::TDefaultClasses::kProfiler);
  const common::TMappedTableLens upper(classes, common::kUpper1252.map);
  // One numbering for all the texts: a word keeps the number it got at its first appearance,
  // counted from 0. The same number is its row in counts and its "word" in the output.
  std::unordered_map<std::string, std::uint32_t> ids;
  std::vector<std::vector<std::uint32_t>> texts;
  TDiversityCounter run(options);
  json out = {{"texts", json::array()}};
  for (const std::string& path : paths) {
    common::LineReader reader(path, common::LineRule::kAnyLineEnd);
    kestrom::TTokenStream stream(reader, upper);
    TDiversityCounter text(options);
    std::vector<std::uint32_t> tokens;
    kestrom::TToken token;
    while (stream.next(token)) {
      // For a known word emplace inserts nothing and hands back the entry it has, so the size
      // offered is used for new words only: "THE CAT THE" gives 0, 1, 0.
      const auto id = ids.emplace(std::string(token.stored), static_cast<std::uint32_t>(ids.size()))
                          .first->second;
      tokens.push_back(id);
      text.add(id);
      run.add(id);
    }
    // This has to come before the move below, which leaves tokens empty; the JSON takes its own
    // copy.
    out["texts"].push_back(
        {{"path", path}, {"tokens", tokens}, {"diversity", diversityjson(text.result(), options)}});
    texts.push_back(std::move(tokens));
  }
  out["diversity"] = diversityjson(run.result(), options);

  // Each word's count in each text.
  std::vector<std::vector<std::int64_t>> counts(ids.size(),
                                                std::vector<std::int64_t>(texts.size(), 0));
  // sizes[t] is the length of text t and so also the sum of column t of counts. That table can be
  // laid out only now, when the number of distinct words is final.
  std::vector<std::int64_t> sizes;
  for (std::size_t t = 0; t < texts.size(); ++t) {
    sizes.push_back(static_cast<std::int64_t>(texts[t].size()));
    for (std::uint32_t id : texts[t]) ++counts[id][t];
  }
  // Rounded down: of three texts the first is the target and the other two the reference. A single
  // text gives half 0, hence a target of no texts and no tokens.
  const std::size_t half = texts.size() / 2;
  std::int64_t targettokens = 0, referencetokens = 0;
  for (std::size_t t = 0; t < texts.size(); ++t)
    (t < half ? targettokens : referencetokens) += sizes[t];
  json dispersions = json::array(), keys = json::array();
  for (std::size_t id = 0; id < counts.size(); ++id) {
    const TDispersion d = dispersion(counts[id], sizes);
    dispersions.push_back({{"word", id},
                           {"range", d.range},
                           {"range_percent", d.rangepercent},
                           {"per_million", d.permillion},
                           {"juilland_d", orabsent(d.juillandd)},
                           {"dp", orabsent(d.dp)},
                           {"dp_norm", orabsent(d.dpnorm)}});
    // Both counts use the same split as targettokens and referencetokens, as the comparison needs.
    // Their sum is at least 1, since a word has a number only because some text holds it.
    std::int64_t a = 0, b = 0;
    for (std::size_t t = 0; t < texts.size(); ++t) (t < half ? a : b) += counts[id][t];
    const TKeyness k = keyness(a, targettokens, b, referencetokens);
    keys.push_back({{"word", id},
                    {"target", a},
                    {"reference", b},
                    {"target_per_million", k.targetpermillion},
                    {"reference_per_million", k.referencepermillion},
                    {"g2", k.g2},
                    {"p", k.p},
                    {"log_ratio", k.logratio},
                    {"pct_diff", orabsent(k.pctdiff)},
                    {"significance", significance(k.g2)}});
  }
  out["dispersion"] = dispersions;
  out["keyness"] = {{"target", {{"texts", half}, {"tokens", targettokens}}},
                    {"reference", {{"texts", texts.size() - half}, {"tokens", referencetokens}}},
                    {"rows", keys}};
  // Words go out as numbers, so bytes of a text that are not valid UTF-8 cannot make dump throw;
  // the paths are the only strings taken from the input.
  std::cout << out.dump() << '\n';
  return 0;
}
