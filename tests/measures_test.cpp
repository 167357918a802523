// The figures of lexical diversity, dispersion and keyness against the answers their sources
// give, and the inputs for which a figure is absent.
#include "common/analysis/measures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <string>

#include "test_support.h"

namespace common::analysis {
namespace {

// An absolute margin. Expected figures written to six decimals are off by up to 5e-7 through
// rounding, which this still covers.
constexpr double kTolerance = 1e-6;

// A text cut into lower-case runs of a-z, each run numbered by its first appearance.
std::vector<std::uint32_t> lettertokens(const std::string& text) {
  std::vector<std::uint32_t> tokens;
  std::map<std::string, std::uint32_t> ids;
  std::string run;
  // Runs one step past the end, where a space stands in for the next character, so that a run
  // reaching the end of the text is stored too. Other characters split words: "don't" gives "don"
  // and "t".
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? static_cast<char>(std::tolower(text[i])) : ' ';
    if (c >= 'a' && c <= 'z') {
      run += c;
    } else if (!run.empty()) {
      // The new number is the size of the map before the insertion, and emplace leaves an existing
      // entry alone, so "the cat the" becomes 0, 1, 0.
      tokens.push_back(ids.emplace(run, static_cast<std::uint32_t>(ids.size())).first->second);
      run.clear();
    }
  }
  return tokens;
}

// Tokens named in a list, each name its own type.
std::vector<std::uint32_t> named(const std::vector<std::string>& names) {
  // Builds one text from the names, with a space after each, and cuts it up again. Digits become
  // letters, 0 as a and 1 as b: t1x turns into tbx and t11x into tbbx. Names that differ only in a
  // digit and its letter, such as 1 and b, would fall together.
  return lettertokens([&] {
    std::string text;
    for (const std::string& name : names) {
      // Digits are not letters: spell them so that t1 and t11 stay apart.
      for (char c : name)
        text += std::isdigit(static_cast<unsigned char>(c)) ? char('a' + c - '0') : c;
      text += ' ';
    }
    return text;
  }());
}

// Both ends are included, so series(1, 18) gives 18 different names; a start beyond the end gives
// none.
std::vector<std::string> series(int from, int to) {
  std::vector<std::string> names;
  for (int i = from; i <= to; ++i)
    names.push_back(std::string("t").append(std::to_string(i)).append("x"));
  return names;
}

TEST(DiversityTest, GettysburgAddress) {
  const auto tokens =
      lettertokens(testing_support::readfile(testing_support::fixture("measures/gettysburg.txt")));
  struct TCase {
    int window;
    double mattr;
  };
  // The window affects MATTR alone, so the other figures must come out the same in both rounds.
  for (const TCase& c : {TCase{50, 0.766457}, TCase{100, 0.661387}}) {
    SCOPED_TRACE(c.window);
    TDiversityOptions options;
    options.mattrwindow = c.window;
    const TDiversity d = diversity(tokens, options);
    EXPECT_EQ(d.tokens, 272);
    EXPECT_EQ(d.types, 138);
    ASSERT_TRUE(d.ttr && d.mattr && d.mtld && d.hdd);
    EXPECT_NEAR(*d.ttr, 138.0 / 272, kTolerance);
    EXPECT_NEAR(*d.mattr, c.mattr, kTolerance);
    // MTLD is the mean of a forward and a backward pass, each the tokens divided by the factors:
    // 272 / 4.396825 = 61.8628 and 272 / 5 = 54.4, whose mean is 58.1314.
    EXPECT_NEAR(d.mtld->value, 58.131408, kTolerance);
    EXPECT_NEAR(d.mtld->factorsforward, 4.396825, kTolerance);
    EXPECT_NEAR(d.mtld->factorsbackward, 5.0, kTolerance);
    EXPECT_NEAR(*d.hdd, 0.826308, kTolerance);
  }
}

TEST(DiversityTest, MtldEdgeCases) {
  // The first 25 tokens hold 18 types, a ratio of exactly 0.72, and 30 new types follow. No factor
  // is completed, so the whole text leaves a partial one: 48 types in 55 tokens give (1 - 48/55) /
  // (1 - 0.72) = 0.4545, and 55 / 0.4545 = 121, the same in both directions.
  std::vector<std::string> repeated = series(1, 18);
  repeated.insert(repeated.end(), 7, "t1x");
  const std::vector<std::string> rest = series(19, 48);
  repeated.insert(repeated.end(), rest.begin(), rest.end());
  // Ten types in turn: the ratio is 10/13 = 0.769 after 13 tokens and 10/14 = 0.714 after 14,
  // which ends a factor. Two factors use 28 tokens, the two left are different words and add
  // nothing, and 30 / 2 = 15. Text without any repeat has zero factors and therefore no MTLD.
  std::vector<std::string> threetimes;
  for (int i = 0; i < 3; ++i)
    for (const char* letter : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"})
      threetimes.push_back(letter);
  struct TCase {
    const char* what;
    std::vector<std::string> names;
    std::optional<double> mtld;
  };
  const TCase cases[] = {
      // A factor that reaches exactly 0.72 goes on: ending it at <= would give 88.0.
      {"TTR reaching the threshold", repeated, 121.0},
      {"ten types three times", threetimes, 15.0},
      {"no factor at all", series(1, 30), std::nullopt},
      {"one token", {"a"}, std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TDiversity d = diversity(named(c.names));
    ASSERT_EQ(d.mtld.has_value(), c.mtld.has_value());
    if (c.mtld) {
      EXPECT_NEAR(d.mtld->value, *c.mtld, kTolerance);
    }
  }
}

// Figures that need more tokens than the text has are absent, never a stand-in value.
TEST(DiversityTest, ShortTextsLackTheFiguresTheyCannotGive) {
  struct TCase {
    std::size_t tokens;
    bool ttr, mattr, hdd;
  };
  // The sizes lie on both sides of each limit: HD-D draws 42 tokens, so it appears at 42 and not
  // at 41, and MATTR needs one full window of 50, the default here. The type-token ratio needs a
  // single token.
  for (const TCase& c :
       {TCase{0, false, false, false}, TCase{41, true, false, false}, TCase{42, true, false, true},
        TCase{49, true, false, true}, TCase{50, true, true, true}}) {
    SCOPED_TRACE(c.tokens);
    std::vector<std::uint32_t> tokens;
    for (std::size_t i = 0; i < c.tokens; ++i) tokens.push_back(static_cast<std::uint32_t>(i % 7));
    const TDiversity d = diversity(tokens);
    EXPECT_EQ(d.tokens, static_cast<std::int64_t>(c.tokens));
    EXPECT_EQ(d.ttr.has_value(), c.ttr);
    EXPECT_EQ(d.mattr.has_value(), c.mattr);
    EXPECT_EQ(d.hdd.has_value(), c.hdd);
  }
}

// The counter takes any token numbers, however large, and gives the figures of the same text
// numbered densely; a result taken half way does not disturb what follows.
TEST(DiversityTest, CounterTakesAnyTokenNumbers) {
  const auto tokens =
      lettertokens(testing_support::readfile(testing_support::fixture("measures/gettysburg.txt")));
  TDiversityCounter counter;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // Different numbers stay different, and the first token becomes 0xFFFFFFFF, the largest value
    // of the type. A counter that used numbers as array positions, or kept that value for itself,
    // would fail here.
    counter.add(0xFFFFFFFFu - tokens[i] * 7919u);
    // The hundred-and-first token has just been added. The figures for a text so far must not
    // close a factor or window in the counter itself, or the comparison with the dense run below
    // would differ.
    if (i == 100) {
      EXPECT_EQ(counter.result().tokens, 101);
    }
  }
  const TDiversity sparse = counter.result();
  const TDiversity dense = diversity(tokens);
  EXPECT_EQ(sparse.types, dense.types);
  EXPECT_DOUBLE_EQ(*sparse.mattr, *dense.mattr);
  EXPECT_DOUBLE_EQ(sparse.mtld->value, dense.mtld->value);
  EXPECT_DOUBLE_EQ(*sparse.hdd, *dense.hdd);
}

// HD-D's probabilities stay finite where the binomial coefficients themselves would overflow.
TEST(DiversityTest, HddOfALongText) {
  // Two million tokens of 1000 types, 2000 of each. The expected value comes to about 0.980. It
  // treats the 42 draws as if each token were put back, while HD-D draws without replacement,
  // hence the wider tolerance.
  std::vector<std::uint32_t> tokens;
  for (int i = 0; i < 2000000; ++i) tokens.push_back(static_cast<std::uint32_t>(i % 1000));
  const TDiversity d = diversity(tokens);
  ASSERT_TRUE(d.hdd);
  // 1000 types of 2000 tokens each: each is met in 42 draws with 1 - (999/1000)^42, nearly.
  EXPECT_NEAR(*d.hdd, 1000 * (1 - std::pow(0.999, 42)) / 42, 1e-4);
}

TEST(DispersionTest, KnownAnswers) {
  struct TCase {
    const char* what;
    std::vector<std::int64_t> counts, sizes;
    std::optional<double> d, dp, dpnorm;
    int range;
    double rangepercent;
  };
  // First case: the word's shares run from 1/15 to 5/15 against 0.2 for each part, and half the
  // sum of the differences is DP = 0.2. The normalised figure divides by 1 less the smallest
  // part's share, 0.2 / 0.8 = 0.25. Juilland's D uses the population deviation: 1 - (1.4142 / 3) /
  // sqrt(4) = 0.7643.
  const TCase cases[] = {
      {"Gries 2008", {1, 2, 3, 4, 5}, {10, 10, 10, 10, 10}, 0.764298, 0.2, 0.25, 5, 100},
      {"Lijffijt & Gries 2012, table 1",
       {2, 1, 0},
       {10, 10, 10},
       1 - 1 / std::sqrt(3.0),
       1.0 / 3,
       0.5,
       2,
       200.0 / 3},
      {"parts of unequal sizes",
       {8, 12, 8, 6, 18, 18, 18},
       {1584, 2071, 2390, 2097, 1445, 2372, 2913},
       0.803728,
       0.161108,
       0.178446,
       7,
       100},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TDispersion d = dispersion(c.counts, c.sizes);
    EXPECT_EQ(d.range, c.range);
    EXPECT_NEAR(d.rangepercent, c.rangepercent, kTolerance);
    ASSERT_TRUE(d.juillandd && d.dp && d.dpnorm);
    if (c.d) {
      EXPECT_NEAR(*d.juillandd, *c.d, kTolerance);
    }
    EXPECT_NEAR(*d.dp, *c.dp, kTolerance);
    EXPECT_NEAR(*d.dpnorm, *c.dpnorm, kTolerance);
  }
  // Equal shares in equal parts are the even end of both scales, D at 1 and DP at 0. Six
  // occurrences in 200 tokens make 30000 per million.
  const TDispersion even = dispersion({3, 3}, {100, 100});
  EXPECT_NEAR(*even.juillandd, 1, kTolerance);
  EXPECT_NEAR(*even.dp, 0, kTolerance);
  EXPECT_NEAR(even.permillion, 30000, kTolerance);
}

TEST(DispersionTest, OnePartOrNoWordGivesNoSpread) {
  struct TCase {
    const char* what;
    std::vector<std::int64_t> counts, sizes;
    int range;
    double permillion;
  };
  const TCase cases[] = {
      {"one part", {4}, {200}, 1, 20000},
      {"a word in no part", {0, 0}, {10, 30}, 0, 0},
      {"no parts", {}, {}, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TDispersion d = dispersion(c.counts, c.sizes);
    EXPECT_EQ(d.range, c.range);
    EXPECT_NEAR(d.permillion, c.permillion, kTolerance);
    // Holds only if all three are absent. With one part both the root of n - 1 and 1 less the
    // smallest share are zero, and a word that never occurs has no shares to compare. Range and
    // frequency are still given, as 0 when there are no parts.
    EXPECT_FALSE(d.juillandd || d.dp || d.dpnorm);
  }
}

TEST(KeynessTest, KnownAnswers) {
  struct TCase {
    // The order is that of the call: a occurrences in c target tokens, then b occurrences in d
    // reference tokens.
    std::int64_t a, c, b, d;
    double g2;
    // An empty logratio means that it is not checked, whereas an empty pctdiff means that the
    // result must have none.
    std::optional<double> logratio, pctdiff;
    double tolerance;  // the sources give four decimals
  };
  // G2 covers all four cells, the other tokens as well as the word. For 100 and 50 in 10000 each,
  // the word's cells alone give 16.99 and the rest bring it to 17.1158. Twice the share is a Log
  // Ratio of 1 and a difference of 100 per cent. The sign is added to show the direction.
  const TCase cases[] = {
      {10, 13, 0, 31764, 167.2298, std::nullopt, std::nullopt, 5e-5},
      {288, 92965, 114099, 104570472, 228.0167, 1.5055, 183.9228, 5e-5},
      {100, 10000, 50, 10000, 17.1158, 1.0, 100.0, 5e-5},
      // The same word seen from the other side: rarer in the target, so negative.
      {50, 10000, 100, 10000, -17.1158, -1.0, -50.0, 5e-5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " in " << c.c << " against " << c.b << " in " << c.d);
    const TKeyness k = keyness(c.a, c.c, c.b, c.d);
    EXPECT_NEAR(k.g2, c.g2, c.tolerance);
    // The upper tail of chi-square with one degree of freedom. The sign of G2 is dropped first, as
    // it tells the direction and not the strength.
    EXPECT_NEAR(k.p, std::erfc(std::sqrt(std::abs(c.g2) / 2)), 1e-6);
    if (c.logratio) {
      EXPECT_NEAR(k.logratio, *c.logratio, c.tolerance);
    }
    ASSERT_EQ(k.pctdiff.has_value(), c.pctdiff.has_value());
    if (c.pctdiff) {
      EXPECT_NEAR(*k.pctdiff, *c.pctdiff, c.tolerance);
    }
    EXPECT_NEAR(k.targetpermillion, 1e6 * c.a / c.c, kTolerance);
    EXPECT_NEAR(k.referencepermillion, 1e6 * c.b / c.d, kTolerance);
  }
}

TEST(KeynessTest, ZeroCountsAndSizes) {
  struct TCase {
    const char* what;
    std::int64_t a, c, b, d;
    double logratio;
    bool pctdiff;
  };
  // The percentage difference divides by the reference's share, so it is absent when that is zero,
  // even if the target is empty too or not. A corpus without tokens gives a Log Ratio of 0 rather
  // than a division by zero.
  const TCase cases[] = {
      // A zero count is taken as 0.5 for Log Ratio only: log2((10/13) / (0.5/31764)).
      {"absent from the reference", 10, 13, 0, 31764, std::log2((10.0 / 13) / (0.5 / 31764)),
       false},
      {"absent from the target", 0, 1000, 8, 1000, std::log2(0.5 / 8), true},
      {"the same share", 5, 1000, 10, 2000, 0, true},
      {"an empty target", 0, 0, 8, 1000, 0, true},
      {"an empty reference", 3, 100, 0, 0, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TKeyness k = keyness(c.a, c.c, c.b, c.d);
    // A zero count brings in the logarithm of zero, which must not turn the sum into infinity or
    // NaN; a NaN would fail the range check on p as well.
    EXPECT_TRUE(std::isfinite(k.g2));
    EXPECT_TRUE(k.p >= 0 && k.p <= 1);
    EXPECT_NEAR(k.logratio, c.logratio, kTolerance);
    EXPECT_EQ(k.pctdiff.has_value(), c.pctdiff);
  }
  EXPECT_NEAR(keyness(5, 1000, 10, 2000).g2, 0, kTolerance);
  EXPECT_NEAR(keyness(5, 1000, 10, 2000).p, 1, kTolerance);
}

TEST(KeynessTest, Significance) {
  struct TCase {
    double g2;
    int level;
  };
  // Each limit belongs to the level it opens: 3.83 is still 0 and 3.84 is 1, 10.82 is 2 and 10.83
  // is 3. Negative values are judged by their size, so -6.63 reaches level 2.
  for (const TCase& c : {TCase{0, 0}, TCase{3.83, 0}, TCase{3.84, 1}, TCase{-6.63, 2},
                         TCase{10.82, 2}, TCase{10.83, 3}, TCase{15.13, 4}, TCase{-228.0, 4}}) {
    SCOPED_TRACE(c.g2);
    EXPECT_EQ(significance(c.g2), c.level);
  }
}

TEST(FormulaTest, EachNamesItsSourcesAndParameters) {
  for (const auto& [formula, words] :
       std::vector<std::pair<std::string_view, std::vector<std::string_view>>>{
           {kDiversityFormula,
            {"Covington & McFall 2010", "McCarthy & Jarvis 2010", "strictly",
             "McCarthy & Jarvis 2007", "backward"}},
           {kDispersionFormula, {"Juilland", "population sd", "Gries", "Lijffijt & Gries 2012"}},
           {kKeynessFormula,
            {"Dunning", "1 df", "Hardie 2014", "0.5", "Gabrielatos & Marchi 2011", "3.84"}}}) {
    // Each word is searched for from the start, so their order does not matter. The 3.84 looked
    // for in the keyness formula is also the first limit tested above, so the two have to change
    // together.
    for (std::string_view word : words)
      EXPECT_NE(formula.find(word), std::string_view::npos) << word;
  }
}

}  // namespace
}  // namespace common::analysis
