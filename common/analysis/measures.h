// Figures of a run's tokens beyond the word lists: lexical diversity of a text, dispersion of a
// word over the texts of a run, and keyness of a word in a target against a reference. Each is
// computed as its source defines it; a figure that its definition does not give for the input is
// absent (std::nullopt), never a fallback value.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace common::analysis {

// --- Lexical diversity, over a text's tokens in reading order. A token is a number that names
// its type (the same word, the same number), so a program hands its own word ids in.
struct TDiversityOptions {
  int mattrwindow = 50;         // W, tokens (Covington & McFall 2010)
  double mtldthreshold = 0.72;  // a factor ends when the running TTR falls below it (strictly)
  int hdddraws = 42;            // tokens drawn (McCarthy & Jarvis 2007)
};

struct TMtld {
  double value = 0;           // the mean of N / factors of the two directions
  double factorsforward = 0;  // whole factors plus the partial one
  double factorsbackward = 0;
};

struct TDiversity {
  std::int64_t tokens = 0;
  std::int64_t types = 0;
  std::optional<double> ttr;    // types / tokens; absent without tokens
  std::optional<double> mattr;  // absent when tokens < window
  std::optional<TMtld> mtld;    // absent when a direction has no factor at all
  std::optional<double> hdd;    // absent when tokens < draws
};

// Computes the figures of tokens as they are read. MTLD's backward pass reads the tokens again
// from the end, so a text costs 4 bytes a token (kept as dense type numbers) besides 12 bytes a
// type; result() may be asked at any point and the counting goes on after it.
class TDiversityCounter {
 public:
  explicit TDiversityCounter(const TDiversityOptions& options = {});
  ~TDiversityCounter();
  TDiversityCounter(const TDiversityCounter&) = delete;
  TDiversityCounter& operator=(const TDiversityCounter&) = delete;
  void add(std::uint32_t token);
  TDiversity result() const;
  const TDiversityOptions& options() const;

 private:
  struct TState;
  TState* state_;
};

// The same over a whole sequence at once.
TDiversity diversity(const std::vector<std::uint32_t>& tokens,
                     const TDiversityOptions& options = {});

// --- Dispersion of one word over the parts of a run (its texts, of their own sizes in tokens).
struct TDispersion {
  int range = 0;                    // parts the word occurs in
  double rangepercent = 0;          // range / parts x 100
  double permillion = 0;            // its count per million tokens of the run
  std::optional<double> juillandd;  // 1 = even, 0 = in one part; absent with one part
  std::optional<double> dp;      // Gries 2008: 0 = even, towards 1 = uneven; absent with one part
  std::optional<double> dpnorm;  // Lijffijt & Gries 2012: DP / (1 - min s_i); absent with one part
};

// counts[i]: the word's tokens in part i; sizes[i]: the tokens of part i (same length, > 0 each).
TDispersion dispersion(const std::vector<std::int64_t>& counts,
                       const std::vector<std::int64_t>& sizes);

// --- Keyness of a word: its count a in a target of c tokens against b in a reference of d.
struct TKeyness {
  double targetpermillion = 0;
  double referencepermillion = 0;
  double g2 = 0;  // Dunning's log-likelihood, negative where the word is rarer in the target
  double p = 1;   // chi-square with 1 df of |g2|
  // Hardie 2014: log2 of the ratio of relative frequencies, a zero count as 0.5.
  double logratio = 0;
  std::optional<double> pctdiff;  // Gabrielatos & Marchi 2011; absent where b is 0
};

TKeyness keyness(std::int64_t a, std::int64_t c, std::int64_t b, std::int64_t d);

// The critical values of G2 with 1 df for p < .05, .01, .001 and .0001, and the strongest one
// |g2| passes (0 for none, else 1 to 4).
inline constexpr double kCriticalG2[] = {3.84, 6.63, 10.83, 15.13};
int significance(double g2);

// The formulas as every output names them.
extern const std::string_view kDiversityFormula;
extern const std::string_view kDispersionFormula;
extern const std::string_view kKeynessFormula;

}  // namespace common::analysis
