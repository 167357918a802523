// words' figures beside its lists, through the command line: the keyness table of the texts
// against reference texts (CSV and JSON), the diversity and dispersion figures of the JSON
// document, the tidy table, their usage errors, and the results file left as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"
#include "words/core/word_figures.h"

namespace {

using nlohmann::json;
using testing_support::Outcome;
using testing_support::readfile;
using testing_support::writefile;

Outcome words(const std::string& args) { return testing_support::runprogram(WORDS_BIN, args); }

// n tokens of word, a line of up to 20 each.
std::string repeated(const std::string& word, long n) {
  std::string text;
  for (long i = 0; i < n; ++i) text += word + ((i + 1) % 20 == 0 || i + 1 == n ? "\n" : " ");
  return text;
}

// The lines of a CSV file without its UTF-8 mark, split into cells (no cell here is quoted).
std::vector<std::vector<std::string>> csvrows(const std::string& path) {
  std::string text = readfile(path);
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u) << path << " starts without the UTF-8 mark";
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream fields(line + ",");
    while (std::getline(fields, cell, ',')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// The row whose first cell is word, or an empty one.
std::vector<std::string> rowof(const std::vector<std::vector<std::string>>& rows,
                               const std::string& word) {
  for (const auto& row : rows)
    if (!row.empty() && row[0] == word) return row;
  return {};
}

class WordsFiguresTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir dir;
};

// Dunning's G2 of known answers, with Hardie's Log Ratio and %DIFF from their definitions:
// KEY a times in a target of c tokens against b times in a reference of d.
TEST_F(WordsFiguresTest, KeynessOfKnownAnswersInCsvAndJson) {
  struct Case {
    long a, c, b, d;
    double g2;
  };
  const Case cases[] = {{10, 13, 0, 31764, 167.2298}, {100, 10000, 50, 10000, 17.1158}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.g2);
    writefile("target.txt", repeated("KEY", k.a) + repeated("FILL", k.c - k.a));
    writefile("ref.txt", repeated("KEY", k.b) + repeated("FILL", k.d - k.b));
    // The text to count may follow a reference.
    Outcome o = words(
        "-q --keyness key.csv --json run.json -o res.txt --reference ref.txt "
        "target.txt");
    ASSERT_EQ(o.status, 0) << o.err;

    const double ratio = std::log2((k.a / double(k.c)) / ((k.b == 0 ? 0.5 : k.b) / double(k.d)));
    const auto rows = csvrows("key.csv");
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0][0].rfind("# formula: G2 = Dunning", 0), 0u) << rows[0][0];
    EXPECT_EQ(rows[1],
              (std::vector<std::string>{"# target: texts 1", " tokens " + std::to_string(k.c)}));
    EXPECT_EQ(rows[2],
              (std::vector<std::string>{"# reference: texts 1", " tokens " + std::to_string(k.d)}));
    EXPECT_EQ(rows[3],
              (std::vector<std::string>{"word", "target", "reference", "target_per_million",
                                        "reference_per_million", "g2", "p", "log_ratio", "pct_diff",
                                        "significance"}));
    // KEY is the most key word of the target: the first row.
    const std::vector<std::string>& key = rows[4];
    ASSERT_EQ(key.size(), 10u);
    EXPECT_EQ(key[0], "KEY");
    EXPECT_EQ(key[1], std::to_string(k.a));
    EXPECT_EQ(key[2], std::to_string(k.b));
    EXPECT_NEAR(std::stod(key[3]), k.a * 1e6 / k.c, 1e-6);
    EXPECT_NEAR(std::stod(key[5]), k.g2, 5e-5);
    EXPECT_LT(std::stod(key[6]), 0.0001);
    EXPECT_NEAR(std::stod(key[7]), ratio, 1e-9);
    if (k.b == 0)
      EXPECT_EQ(key[8], "");
    else
      EXPECT_NEAR(std::stod(key[8]),
                  (k.a / double(k.c) - k.b / double(k.d)) / (k.b / double(k.d)) * 100, 1e-9);
    EXPECT_EQ(key[9], "****");
    // Sorted by signed G2, largest first: the filler, rarer in the target, comes last with a
    // negative G2.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.back()[0], "FILL");
    EXPECT_LT(std::stod(rows.back()[5]), 0);

    const json doc = json::parse(readfile("run.json"));
    const json& keyness = doc["keyness"];
    EXPECT_EQ(keyness["formula"].get<std::string>().rfind("G2 = Dunning", 0), 0u);
    EXPECT_EQ(keyness["target"], json({{"texts", 1}, {"tokens", k.c}}));
    EXPECT_EQ(keyness["reference"], json({{"texts", 1}, {"tokens", k.d}}));
    ASSERT_EQ(keyness["rows"].size(), rows.size() - 4);
    const json& first = keyness["rows"][0];
    const auto ordered = nlohmann::ordered_json::parse(readfile("run.json"));
    std::vector<std::string> keys;  // in the document's order
    for (const auto& item : ordered["keyness"]["rows"][0].items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"word", "target", "reference", "target_per_million",
                                              "reference_per_million", "g2", "p", "log_ratio",
                                              "pct_diff"}));
    EXPECT_EQ(first["word"], "KEY");
    EXPECT_NEAR(first["g2"].get<double>(), k.g2, 5e-5);
    EXPECT_EQ(first["g2"].get<double>(), std::stod(key[5]));  // the CSV's digits read back
    EXPECT_NEAR(first["log_ratio"].get<double>(), ratio, 1e-9);
    EXPECT_EQ(first["pct_diff"].is_null(), k.b == 0);
    // The JSON document has no other new figures without --figures.
    EXPECT_FALSE(doc.contains("diversity"));
    EXPECT_FALSE(doc["words"][0].contains("dispersion"));
  }
}

// --min-count N leaves out the words below N in both the target and the reference; words of
// either side are rows.
TEST_F(WordsFiguresTest, MinCountLeavesOutRareWordsOfBothSides) {
  writefile("t.txt", "alpha alpha alpha beta gamma\n");
  writefile("r.txt", "alpha delta delta delta epsilon beta\n");
  struct Case {
    const char* option;
    std::vector<std::string> words;  // in the table, in any order
  };
  const Case cases[] = {{"", {"ALPHA", "BETA", "GAMMA", "DELTA", "EPSILON"}},
                        {"--min-count 2", {"ALPHA", "DELTA"}},
                        {"--min-count 4", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Outcome o = words(std::string("-q -o res.txt --reference r.txt --keyness k.csv ") + c.option +
                      " t.txt");
    ASSERT_EQ(o.status, 0) << o.err;
    auto rows = csvrows("k.csv");
    std::vector<std::string> found;
    for (std::size_t i = 4; i < rows.size(); ++i) found.push_back(rows[i][0]);
    std::vector<std::string> want = c.words;
    std::sort(found.begin(), found.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(found, want);
  }
}

// Diversity for the run and each text, with each figure's parameter and null where its
// definition gives none; dispersion of each word over the texts, null with one text.
TEST_F(WordsFiguresTest, JsonDiversityAndDispersionAndTheirAbsence) {
  // The tokens prefix first ... prefix last, each followed by a blank.
  const auto numbered = [](const char* prefix, int first, int last) {
    std::ostringstream text;
    for (int i = first; i <= last; ++i) text << prefix << i << ' ';
    return text.str();
  };
  // t1 ... t18, t1 seven times, t19 ... t48: MTLD 121
  const std::string edge = numbered("t", 1, 18) + repeated("t1", 7) + numbered("t", 19, 48);
  const std::string distinct = numbered("w", 1, 30);  // no MTLD, no MATTR(50), no HD-D
  writefile("edge.txt", edge + "\n");
  writefile("distinct.txt", distinct + "\n");
  writefile("abc.txt", repeated("a b c d e f g h i j", 3));

  struct Case {
    const char* args;
    json diversity;  // of the run
  };
  const json none = nullptr;
  const Case cases[] = {
      {"distinct.txt",
       {{"tokens", 30},
        {"types", 30},
        {"ttr", 1.0},
        {"mattr", {{"window", 50}, {"value", none}}},
        {"mtld",
         {{"threshold", 0.72},
          {"value", none},
          {"factors_forward", none},
          {"factors_backward", none}}},
        {"hdd", {{"draws", 42}, {"value", none}}}}},
      {"--mattr-window 10 abc.txt",
       {{"tokens", 30},
        {"types", 10},
        {"ttr", 10 / 30.0},
        {"mattr", {{"window", 10}, {"value", 1.0}}},
        {"mtld",
         {{"threshold", 0.72},
          {"value", 15.0},
          {"factors_forward", 2.0},
          {"factors_backward", 2.0}}},
        {"hdd", {{"draws", 42}, {"value", none}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome o = words(std::string("-q --figures --json run.json -o res.txt ") + c.args);
    ASSERT_EQ(o.status, 0) << o.err;
    const json doc = json::parse(readfile("run.json"));
    EXPECT_EQ(doc["diversity"], c.diversity);
    EXPECT_EQ(doc["files"][0]["diversity"], c.diversity);
    // One text: no figure of evenness.
    const json& d = doc["words"][0]["dispersion"];
    EXPECT_EQ(d["range_percent"], 100.0);
    EXPECT_NEAR(d["per_million"].get<double>(), doc["words"][0]["count"].get<double>() / 30 * 1e6,
                1e-6);
    for (const char* figure : {"juilland_d", "dp", "dp_norm"})
      EXPECT_TRUE(d.contains(figure) && d[figure].is_null()) << figure;
    EXPECT_EQ(doc["words"][0]["files"], json({doc["words"][0]["count"]}));
  }

  // MTLD's edge case, and the run's figures over all its texts' tokens in the order read.
  Outcome o = words("-q --figures --json run.json -o res.txt edge.txt distinct.txt");
  ASSERT_EQ(o.status, 0) << o.err;
  const json doc = json::parse(readfile("run.json"));
  EXPECT_NEAR(doc["files"][0]["diversity"]["mtld"]["value"].get<double>(), 121.0, 1e-9);
  EXPECT_TRUE(doc["files"][1]["diversity"]["mtld"]["value"].is_null());
  EXPECT_EQ(doc["diversity"]["tokens"], 55 + 30);
  EXPECT_EQ(doc["diversity"]["types"], 48 + 30);
  EXPECT_FALSE(doc["diversity"]["mattr"]["value"].is_null());
  EXPECT_EQ(doc["words"][0]["word"], "T1");
  EXPECT_EQ(doc["words"][0]["files"], json({8, 0}));
}

// Gries's example through both outputs: five texts of ten tokens, W in them 1, 2, 3, 4, 5 times.
TEST_F(WordsFiguresTest, DispersionOverTheTextsInJsonAndTable) {
  std::string names;
  for (int i = 1; i <= 5; ++i) {
    const std::string name = "part" + std::to_string(i) + ".txt";
    writefile(name, repeated("W", i) + repeated("FILL", 10 - i));
    names += " " + name;
  }
  Outcome o = words("-q --figures --json run.json --table tab.csv -o res.txt" + names);
  ASSERT_EQ(o.status, 0) << o.err;
  const json doc = json::parse(readfile("run.json"));
  const json* w = nullptr;
  for (const json& row : doc["words"])
    if (row["word"] == "W") w = &row;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ((*w)["files"], json({1, 2, 3, 4, 5}));
  const json& d = (*w)["dispersion"];
  EXPECT_EQ(d["range_percent"], 100.0);
  EXPECT_NEAR(d["per_million"].get<double>(), 15 / 50.0 * 1e6, 1e-6);
  EXPECT_NEAR(d["juilland_d"].get<double>(), 0.764298, 1e-6);
  EXPECT_NEAR(d["dp"].get<double>(), 0.2, 1e-9);
  EXPECT_NEAR(d["dp_norm"].get<double>(), 0.25, 1e-9);

  const auto rows = csvrows("tab.csv");
  ASSERT_EQ(rows.size(), 3u);  // the header, FILL and W
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"word", "count", "part1.txt", "part2.txt", "part3.txt",
                                      "part4.txt", "part5.txt", "range", "range_percent",
                                      "per_million", "juilland_d", "dp", "dp_norm"}));
  EXPECT_EQ(rows[1][0], "FILL");  // the frequency list's order
  const std::vector<std::string> table = rowof(rows, "W");
  ASSERT_EQ(table.size(), 13u);
  EXPECT_EQ(std::vector<std::string>(table.begin() + 1, table.begin() + 8),
            (std::vector<std::string>{"15", "1", "2", "3", "4", "5", "5"}));
  EXPECT_EQ(std::stod(table[8]), d["range_percent"].get<double>());
  EXPECT_EQ(std::stod(table[9]), d["per_million"].get<double>());
  EXPECT_EQ(std::stod(table[10]), d["juilland_d"].get<double>());
  EXPECT_EQ(std::stod(table[11]), d["dp"].get<double>());
  EXPECT_EQ(std::stod(table[12]), d["dp_norm"].get<double>());

  // One text: the figures of evenness are empty cells.
  o = words("-q --table tab.csv -o res.txt part3.txt");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::vector<std::string> one = rowof(csvrows("tab.csv"), "W");
  ASSERT_EQ(one.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(one.begin(), one.begin() + 5),
            (std::vector<std::string>{"W", "3", "3", "1", "100"}));
  EXPECT_NEAR(std::stod(one[5]), 300000, 1e-6);
  EXPECT_EQ(std::vector<std::string>(one.begin() + 6, one.end()),
            (std::vector<std::string>{"", "", ""}));
}

// A figure's cell reads back as the same double, in plain digits unless it is tiny or huge.
TEST(FigureTextTest, CellsReadBackExactly) {
  struct Case {
    std::optional<double> value;
    const char* text;
  };
  const Case cases[] = {{std::nullopt, ""},
                        {0.0, "0"},
                        {200000.0, "200000"},
                        {-3.5, "-3.5"},
                        {0.1 + 0.2, "0.30000000000000004"},
                        {1e-38, "1e-38"},
                        {2.5e-5, "2.5e-05"},
                        {1e20, "1e+20"}};
  for (const Case& c : cases) {
    EXPECT_EQ(words::figuretext(c.value), c.text);
    if (c.value) {
      EXPECT_EQ(std::stod(words::figuretext(c.value)), *c.value);
    }
  }
}

// A text's name that holds a comma is one cell of the header.
TEST_F(WordsFiguresTest, TableHeaderNamesEachText) {
  writefile("a,b.txt", "x y z\n");
  Outcome o = words("-q --table tab.csv -o res.txt a,b.txt");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string text = readfile("tab.csv");
  EXPECT_NE(text.find("word,count,\"a,b.txt\",range,"), std::string::npos) << text;
}

TEST_F(WordsFiguresTest, UsageErrorsExitWithTwo) {
  writefile("t.txt", "some words\n");
  writefile("r.txt", "other words\n");
  const char* cases[] = {
      "--keyness k.csv t.txt",                // no reference
      "--reference - --keyness k.csv t.txt",  // a reference from stdin
      "-o res.txt --json - --table - t.txt",  // two outputs on stdout
      "--table - t.txt",                      // beside the results on stdout
      "-o res.txt --figures t.txt",           // no JSON document to add to
      "-o res.txt --figures --json run.json --mattr-window 0 t.txt",
      "-o res.txt --reference r.txt --keyness k.csv --min-count -1 t.txt",
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    Outcome o = words(args);
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_EQ(o.err.rfind("words: ", 0), 0u) << o.err;
    EXPECT_FALSE(testing_support::exists("k.csv"));
    EXPECT_FALSE(testing_support::exists("res.txt"));
  }
}

// A reference that cannot be read, or an output that would replace an input, ends the run
// before anything is written.
TEST_F(WordsFiguresTest, BadReferencesAndTargetsWriteNothing) {
  writefile("t.txt", "some words\n");
  writefile("r.txt", "other words\n");
  writefile("empty.txt", "123\n");
  struct Case {
    const char* args;
    const char* error;
  };
  const Case cases[] = {
      {"--reference missing.txt --keyness k.csv t.txt", "missing.txt"},
      {"--reference empty.txt --keyness k.csv t.txt",
       "empty.txt: the reference text holds no words"},
      {"--reference r.txt --keyness r.txt t.txt", "cannot write r.txt: it is one of the texts"},
      {"--table t.txt t.txt", "cannot write t.txt: it is one of the texts"},
      {"--reference r.txt --keyness k.csv --table k.csv t.txt", "k.csv: it is named twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome o = words(std::string("-q -o res.txt ") + c.args);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find(c.error), std::string::npos) << o.err;
    EXPECT_FALSE(testing_support::exists("res.txt"));
    EXPECT_FALSE(testing_support::exists("k.csv"));
    EXPECT_EQ(readfile("r.txt"), "other words\n");
    EXPECT_EQ(readfile("t.txt"), "some words\n");
  }
}

// The results file is the same bytes whatever figures come beside it, in both layouts and for
// a Windows-1252 text; the reference's words enter no list.
TEST_F(WordsFiguresTest, ResultsFileUnchangedByTheFigures) {
  writefile("a.txt", "The caf\xE9 sat on the mat.\r\nCAF\xC9 again\r\n");
  writefile("b.txt", "the end\r\n");
  writefile("r.txt", "reference words only: the cafe\r\n");
  const char* layouts[] = {"", "--csv", "--alpha --csv", "--alpha --no-freq"};
  const char* extras[] = {
      "--figures --json run.json",
      "--reference r.txt --keyness k.csv",
      "--table tab.csv --mattr-window 3",
      "--figures --json run.json --reference r.txt --reference b.txt --keyness k.csv "
      "--min-count 2 --table tab.csv",
  };
  for (const char* layout : layouts) {
    ASSERT_EQ(words(std::string("-q -o res.txt ") + layout + " a.txt b.txt").status, 0);
    const std::string plain = readfile("res.txt");
    for (const char* extra : extras) {
      SCOPED_TRACE(std::string(layout) + " " + extra);
      Outcome o = words(std::string("-q -o res.txt ") + layout + " " + extra + " a.txt b.txt");
      ASSERT_EQ(o.status, 0) << o.err;
      EXPECT_EQ(readfile("res.txt"), plain);
    }
  }
}

}  // namespace
