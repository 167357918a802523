// The table of the texts: one entry in the list of its columns reaches the overview, the JSON
// report's files and the HTML report's table (the window's is in tests/gui).
#include "kestrom/core/report/text_rows.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using kestrom::TTextColumn;
using kestrom::TTextRow;

// Two texts, two lists, one supplementary list, names looked for.
kestrom::TProfile twotexts() {
  kestrom::TProfile profile;
  profile.lists = 2;
  profile.supplements = {"extra"};
  profile.namesdetected = true;
  for (int f = 0; f < 2; ++f) {
    kestrom::TFileProfile file;
    file.listtokens[1] = 10 + f;
    file.listtokens[2] = 5;
    file.listtokens[3] = 2;
    file.nametokens = 1;
    file.othertokens = 3;
    file.tokens = file.listtokens[1] + 5 + 2 + 3;
    file.types = 7 + f;
    profile.perfile.push_back(file);
    for (int k = 1; k <= 3; ++k)
      profile.perlist[static_cast<std::size_t>(k)].tokens +=
          file.listtokens[static_cast<std::size_t>(k)];
    profile.nametokens += 1;
    profile.othertokens += 3;
    profile.totaltokens += file.tokens;
  }
  profile.totaltypes = 9;
  return profile;
}

// A figure added as one more entry: a count, or one count per numbered list.
TTextColumn added(bool perlist) {
  using K = kestrom::TFigure::TKind;
  TTextColumn column{.name = "an added figure"};
  if (perlist)
    column.figure = {.kind = K::kListCounts,
                     .counts = [](const TTextRow& r) -> const std::vector<std::int64_t>& {
                       return r.listtokens;
                     }};
  else
    column.figure = {.kind = K::kCount, .count = [](const TTextRow& r) { return r.types * 100; }};
  const std::string heading = perlist ? "added {}" : "added";
  column.csv = {
      .at = 100,
      .form = perlist ? kestrom::TTextCsv::TForm::kCountShare : kestrom::TTextCsv::TForm::kCount,
      .heading = heading};
  column.html = {
      .at = 100,
      .form = perlist ? kestrom::TTextHtml::TForm::kCountShare : kestrom::TTextHtml::TForm::kCount,
      .heading = perlist ? "Added {}" : "Added",
      .group = perlist ? "Added" : ""};
  column.json = {
      .at = 100,
      .form = perlist ? kestrom::TTextJson::TForm::kCounts : kestrom::TTextJson::TForm::kCount,
      .key = "added"};
  return column;
}

TEST(TextRowsTest, AColumnEntryReachesEveryTable) {
  const kestrom::TProfile profile = twotexts();
  const kestrom::TTextTable table = kestrom::texttable(profile);
  const std::vector<TTextRow> rows = kestrom::textrows(profile, {"a.txt", "sub/b.txt"});
  struct Case {
    bool perlist;
    std::vector<std::string> csvheads;
    std::vector<std::string> csvfields;  // of the second text
    std::string json;                    // its value in the second text's object
    std::string htmlhead;
    std::string htmlcells;  // of the second text
  };
  const Case cases[] = {
      {false, {"added"}, {"800"}, "800", "<th rowspan=\"2\">Added</th>", "<td>800</td></tr>"},
      {true,
       {"added 1 tokens", "added 1 %", "added 2 tokens", "added 2 %"},
       {"11", "52.4", "5", "23.8"},
       "[11,5]",
       "<th colspan=\"2\">Added</th></tr>\n<tr>",
       "<td>11<span class=\"pc\">52.4 %</span></td><td>5<span class=\"pc\">23.8 %</span></td>"
       "</tr>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perlist ? "per list" : "a count");
    kestrom::TTextColumns columns = kestrom::textcolumns();
    const std::size_t before = kestrom::overviewheader(table).size();
    columns.push_back(added(c.perlist));

    const std::vector<std::string> header = kestrom::overviewheader(table, columns);
    ASSERT_EQ(header.size(), before + c.csvheads.size());
    EXPECT_EQ(std::vector<std::string>(header.begin() + static_cast<long>(before), header.end()),
              c.csvheads);
    const std::vector<std::string> fields = kestrom::overviewfields(table, rows[1], columns);
    EXPECT_EQ(std::vector<std::string>(fields.begin() + static_cast<long>(before), fields.end()),
              c.csvfields);

    const auto files = nlohmann::ordered_json::parse(kestrom::textsjson(table, rows, columns));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].back().dump(), c.json);
    EXPECT_EQ(std::prev(files[1].end()).key(), "added");

    const std::string html = kestrom::textshtml(table, rows, columns);
    EXPECT_NE(html.find(c.htmlhead), std::string::npos) << html;
    EXPECT_NE(html.find(c.htmlcells), std::string::npos) << html;
  }
}

// A file column beyond the list of texts (none given here for F2) is named by its number where a
// table names its texts, and has an empty path in the JSON report.
TEST(TextRowsTest, ATextBeyondTheListIsNamedByItsFileColumn) {
  const kestrom::TProfile profile = twotexts();
  const kestrom::TTextTable table = kestrom::texttable(profile);
  const std::vector<TTextRow> rows = kestrom::textrows(profile, {"texts/a.txt"});
  EXPECT_EQ(kestrom::overviewfields(table, rows[0]).front(), "texts/a.txt");
  EXPECT_EQ(kestrom::overviewfields(table, rows[1]).front(), "F2");
  const auto files = nlohmann::ordered_json::parse(kestrom::textsjson(table, rows));
  EXPECT_EQ(files[0]["path"], "texts/a.txt");
  EXPECT_EQ(files[1]["path"], "");
  const std::string html = kestrom::textshtml(table, rows);
  EXPECT_NE(html.find("<tr><td>F1 a.txt</td>"), std::string::npos) << html;
  EXPECT_NE(html.find("<tr><td>F2 </td>"), std::string::npos) << html;
}

}  // namespace
