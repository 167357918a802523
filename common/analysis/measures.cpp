// Lexical diversity, dispersion and keyness (see measures.h for what each figure is).
#include "common/analysis/measures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace common::analysis {

namespace {

// Token numbers below this index a flat table; larger ones go through a hash map, so that sparse
// numbers cost no table of their size. The programs hand in their word ids, small and dense.
constexpr std::uint32_t kFlatIds = 1u << 22;

// One direction of MTLD over a text's tokens: the factors, whole and the partial one. Each token
// comes with its type's mark, where the pass keeps the factor (from 1) in which it met the type
// last (0: never).
class TMtldPass {
 public:
  explicit TMtldPass(double threshold) : threshold_(threshold) {}

  void add(std::uint32_t& mark) {
    ++tokens_;
    if (mark != factor_) {
      mark = factor_;
      ++types_;
    }
    // A factor ends with the token that takes the running TTR strictly below the threshold.
    if (static_cast<double>(types_) / static_cast<double>(tokens_) < threshold_) {
      ++whole_;
      ++factor_;
      tokens_ = 0;
      types_ = 0;
    }
  }

  // The whole factors plus the share of a factor that the tokens left over make up.
  double factors() const {
    double partial = 0;
    if (tokens_ > 0) {
      const double ttr = static_cast<double>(types_) / static_cast<double>(tokens_);
      partial = (1 - ttr) / (1 - threshold_);
    }
    return static_cast<double>(whole_) + partial;
  }

 private:
  double threshold_;
  std::uint32_t factor_ = 1;  // the current factor, from 1
  std::int64_t whole_ = 0;
  std::int64_t tokens_ = 0;
  std::int64_t types_ = 0;
};

// The probability that a type of count n is not met in k draws without replacement from total
// tokens: C(total - n, k) / C(total, k), as a product of k ratios (each below 1: no overflow).
double nonemet(std::int64_t n, std::int64_t total, int k) {
  if (total - n < k) return 0;
  double p = 1;
  for (int i = 0; i < k; ++i)
    p *= static_cast<double>(total - n - i) / static_cast<double>(total - i);
  return p;
}

}  // namespace

// The tokens are kept as dense type numbers, 4 bytes a token, since MTLD's backward pass reads
// them from the end; MATTR's window is the last W of them. Per type, side by side so that a token
// touches one place: its count in the text and in the window, and the forward pass's mark.
struct TDiversityCounter::TState {
  struct TType {
    std::uint32_t count = 0;
    std::uint32_t inwindow = 0;
    std::uint32_t forward = 0;
  };

  TDiversityOptions options;
  std::vector<std::uint32_t> flat;                       // token -> dense type + 1 (0: not met)
  std::unordered_map<std::uint32_t, std::uint32_t> far;  // the same for tokens >= kFlatIds
  std::vector<std::uint32_t> tokens;                     // dense types in reading order
  std::vector<TType> types;
  std::int64_t windowtypes = 0;  // types in the last W tokens
  std::int64_t windowsum = 0;    // types of every full window, summed
  TMtldPass forward;

  explicit TState(const TDiversityOptions& o) : options(o), forward(o.mtldthreshold) {}

  std::uint32_t dense(std::uint32_t token) {
    std::uint32_t* slot;
    if (token < kFlatIds) {
      if (token >= flat.size()) flat.resize(std::max<std::size_t>(token + 1, flat.size() * 2), 0);
      slot = &flat[token];
    } else {
      slot = &far[token];
    }
    if (*slot == 0) {
      types.emplace_back();
      *slot = static_cast<std::uint32_t>(types.size());
    }
    return *slot - 1;
  }
};

TDiversityCounter::TDiversityCounter(const TDiversityOptions& options)
    : state_(new TState(options)) {}

TDiversityCounter::~TDiversityCounter() { delete state_; }

const TDiversityOptions& TDiversityCounter::options() const { return state_->options; }

void TDiversityCounter::add(std::uint32_t token) {
  TState& s = *state_;
  const std::uint32_t type = s.dense(token);
  s.tokens.push_back(type);
  TState::TType& t = s.types[type];
  ++t.count;
  s.forward.add(t.forward);
  if (s.options.mattrwindow <= 0) return;
  const auto window = static_cast<std::size_t>(s.options.mattrwindow);
  if (t.inwindow++ == 0) ++s.windowtypes;
  if (s.tokens.size() > window) {
    const std::uint32_t leaving = s.tokens[s.tokens.size() - 1 - window];
    if (--s.types[leaving].inwindow == 0) --s.windowtypes;
  }
  if (s.tokens.size() >= window) s.windowsum += s.windowtypes;
}

TDiversity TDiversityCounter::result() const {
  const TState& s = *state_;
  TDiversity d;
  d.tokens = static_cast<std::int64_t>(s.tokens.size());
  d.types = static_cast<std::int64_t>(s.types.size());
  if (d.tokens == 0) return d;
  const auto n = static_cast<double>(d.tokens);
  d.ttr = static_cast<double>(d.types) / n;

  const int window = s.options.mattrwindow;
  if (window > 0 && d.tokens >= window) {
    const auto windows = static_cast<double>(d.tokens - window + 1);
    d.mattr = static_cast<double>(s.windowsum) / windows / window;
  }

  std::vector<std::uint32_t> backwardmarks(s.types.size(), 0);
  TMtldPass backward(s.options.mtldthreshold);
  for (auto it = s.tokens.rbegin(); it != s.tokens.rend(); ++it) backward.add(backwardmarks[*it]);
  const double forwardfactors = s.forward.factors();
  const double backwardfactors = backward.factors();
  if (forwardfactors > 0 && backwardfactors > 0) {
    TMtld m;
    m.factorsforward = forwardfactors;
    m.factorsbackward = backwardfactors;
    m.value = (n / forwardfactors + n / backwardfactors) / 2;
    d.mtld = m;
  }

  const int draws = s.options.hdddraws;
  if (draws > 0 && d.tokens >= draws) {
    // Types of the same count share their probability: one product per distinct count.
    std::map<std::uint32_t, std::int64_t> bycount;
    for (const TState::TType& t : s.types) ++bycount[t.count];
    double sum = 0;
    for (const auto& [count, types] : bycount)
      sum += static_cast<double>(types) * (1 - nonemet(count, d.tokens, draws));
    d.hdd = sum / draws;
  }
  return d;
}

TDiversity diversity(const std::vector<std::uint32_t>& tokens, const TDiversityOptions& options) {
  TDiversityCounter counter(options);
  for (std::uint32_t t : tokens) counter.add(t);
  return counter.result();
}

TDispersion dispersion(const std::vector<std::int64_t>& counts,
                       const std::vector<std::int64_t>& sizes) {
  TDispersion d;
  const std::size_t parts = std::min(counts.size(), sizes.size());
  if (parts == 0) return d;
  std::int64_t total = 0;
  std::int64_t size = 0;
  for (std::size_t i = 0; i < parts; ++i) {
    if (counts[i] > 0) ++d.range;
    total += counts[i];
    size += sizes[i];
  }
  d.rangepercent = 100.0 * d.range / static_cast<double>(parts);
  if (size > 0) d.permillion = 1e6 * static_cast<double>(total) / static_cast<double>(size);
  // The spread of a word is not defined over one part, nor for a word that is not there.
  if (parts < 2 || total == 0 || size == 0) return d;

  // Juilland's D on the subfrequencies normalised by their parts' sizes, population sd.
  std::vector<double> normed(parts);
  double mean = 0;
  for (std::size_t i = 0; i < parts; ++i) {
    normed[i] = static_cast<double>(counts[i]) / static_cast<double>(sizes[i]);
    mean += normed[i];
  }
  mean /= static_cast<double>(parts);
  double squares = 0;
  for (double x : normed) squares += (x - mean) * (x - mean);
  const double sd = std::sqrt(squares / static_cast<double>(parts));
  d.juillandd = 1 - (sd / mean) / std::sqrt(static_cast<double>(parts - 1));

  // Gries' DP: half the summed differences between the word's share in each part and the part's
  // share of the run; DPnorm scales it by its largest value for these parts.
  double dp = 0;
  double smallest = 1;
  for (std::size_t i = 0; i < parts; ++i) {
    const double share = static_cast<double>(sizes[i]) / static_cast<double>(size);
    smallest = std::min(smallest, share);
    dp += std::abs(static_cast<double>(counts[i]) / static_cast<double>(total) - share);
  }
  dp /= 2;
  d.dp = dp;
  d.dpnorm = dp / (1 - smallest);
  return d;
}

TKeyness keyness(std::int64_t a, std::int64_t c, std::int64_t b, std::int64_t d) {
  TKeyness k;
  const auto fa = static_cast<double>(a), fb = static_cast<double>(b);
  const auto fc = static_cast<double>(c), fd = static_cast<double>(d);
  const double ra = c > 0 ? fa / fc : 0;
  const double rb = d > 0 ? fb / fd : 0;
  k.targetpermillion = ra * 1e6;
  k.referencepermillion = rb * 1e6;

  // Dunning's four cells: the word and the rest of each corpus, against what their totals expect.
  const double n = fc + fd;
  if (n > 0) {
    const double word = fa + fb, rest = n - word;
    const double observed[] = {fa, fb, fc - fa, fd - fb};
    const double expected[] = {fc * word / n, fd * word / n, fc * rest / n, fd * rest / n};
    double sum = 0;
    for (int i = 0; i < 4; ++i)
      if (observed[i] > 0) sum += observed[i] * std::log(observed[i] / expected[i]);
    k.g2 = std::max(0.0, 2 * sum);
    if (ra < rb) k.g2 = -k.g2;
  }
  k.p = std::erfc(std::sqrt(std::abs(k.g2) / 2));

  // Log Ratio takes a zero count as 0.5, so that a word of one corpus only still has a figure.
  if (c > 0 && d > 0) {
    const double ha = a > 0 ? fa : 0.5, hb = b > 0 ? fb : 0.5;
    k.logratio = std::log2((ha / fc) / (hb / fd));
  }
  if (b > 0 && d > 0) k.pctdiff = (ra - rb) / rb * 100;
  return k;
}

int significance(double g2) {
  const double size = std::abs(g2);
  int level = 0;
  for (double critical : kCriticalG2)
    if (size >= critical) ++level;
  return level;
}

const std::string_view kDiversityFormula =
    "TTR = types / tokens; MATTR (Covington & McFall 2010): mean TTR of every window of W "
    "consecutive tokens; MTLD (McCarthy & Jarvis 2010): a factor ends when the running TTR falls "
    "strictly below the threshold, no minimum factor length, the remainder as the partial factor "
    "(1 - TTR) / (1 - threshold), mean of tokens / factors forward and backward; HD-D (McCarthy & "
    "Jarvis 2007): sum over types of the hypergeometric probability of meeting the type at least "
    "once in a draw of D tokens, divided by D";
const std::string_view kDispersionFormula =
    "parts = the texts of the run, of their own sizes in tokens; range % = texts with the word / "
    "texts x 100; per million = count / tokens of the run x 1,000,000; Juilland's D = 1 - (sd / "
    "mean) / sqrt(n - 1) over the subfrequencies normalised by part size, population sd (1 = "
    "even); Gries' DP (2008) = 1/2 sum |v_i - s_i| (0 = even, towards 1 = uneven); DPnorm "
    "(Lijffijt & Gries 2012) = DP / (1 - min s_i)";
const std::string_view kKeynessFormula =
    "G2 = Dunning's (1993) four-cell log-likelihood of the word and the rest of each corpus, "
    "negative where the word is relatively rarer in the target; p = chi-square with 1 df; Log "
    "Ratio (Hardie 2014) = log2 of the ratio of relative frequencies, a zero count taken as 0.5; "
    "%DIFF (Gabrielatos & Marchi 2011) = (target - reference) / reference relative frequency x "
    "100, absent where the reference count is 0; critical G2 3.84, 6.63, 10.83, 15.13 (p < .05, "
    ".01, .001, .0001)";

}  // namespace common::analysis
