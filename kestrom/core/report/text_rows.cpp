// The rows of the table of the texts, its columns, and the overview CSV that renders them. The
// HTML and JSON reports render them in export_html.cpp and export_json.cpp, the window in its
// results view.
#include "kestrom/core/report/text_rows.h"

#include <algorithm>

#include "kestrom/core/report/export_parts.h"
#include "kestrom/core/report/exports.h"

namespace kestrom {

// Turns a profile into rows of figures and describes, in one list of columns, how the CSV, HTML,
// JSON and window layouts present them. textrows and runtextrow collect the numbers, and the
// columns of textcolumns read them back through small functions on a row. ordered picks and sorts
// the columns of one layout. overviewheader and overviewfields walk the same CSV columns with the
// same test against the table made here, so both must yield equally many cells for every form; a
// change to one needs the matching change in the other.
TTextTable texttable(const TProfile& profile) {
  return {profile.lists, profile.supplements, profile.namesdetected};
}

// Gives one row for each entry of profile.perfile, in that order; texts is matched to it by
// position.
std::vector<TTextRow> textrows(const TProfile& profile, const std::vector<std::string>& texts) {
  std::vector<TTextRow> rows;
  for (std::size_t f = 0; f < profile.perfile.size(); ++f) {
    const TFileProfile& file = profile.perfile[f];
    TTextRow row;
    row.file = f;
    // When texts is shorter than the profile, the path stays unset and overviewfields falls back
    // on the file's id.
    if (f < texts.size()) row.path = texts[f];
    row.tokens = file.tokens;
    row.types = file.types;
    // The profile counts lists from 1, while the row's vectors start at 0. With 3 lists and 2
    // supplements, lists 1 to 3 become entries 0 to 2 of listtokens, and 4 and 5 become entries 0
    // and 1 of supplementtokens.
    for (int k = 1; k <= profile.alllists(); ++k)
      (k <= profile.lists ? row.listtokens : row.supplementtokens)
          .push_back(file.listtokens[static_cast<std::size_t>(k)]);
    row.nametokens = file.nametokens;
    row.othertokens = file.othertokens;
    row.lists = filecoverage(profile, f);
    row.known = fileknowncoverage(profile, f);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Takes the profile's own totals instead of adding up the text rows, because a type that occurs in
// two texts would count twice in such a sum. The path is left unset, and run tells this row from
// those of the texts.
TTextRow runtextrow(const TProfile& profile) {
  TTextRow row;
  row.run = true;
  row.tokens = profile.totaltokens;
  row.types = profile.totaltypes;
  for (int k = 1; k <= profile.alllists(); ++k)
    (k <= profile.lists ? row.listtokens : row.supplementtokens)
        .push_back(profile.perlist[static_cast<std::size_t>(k)].tokens);
  row.nametokens = profile.nametokens;
  row.othertokens = profile.othertokens;
  row.lists = runcoverage(profile);
  row.known = knowncoverage(profile);
  return row;
}

// The answer depends on the run's table and not on a row, so a column is present for all the rows
// or for none and the rows keep equal length.
bool shown(TShown when, const TTextTable& table) {
  switch (when) {
    case TShown::kNames:
      return table.names;
    case TShown::kSupplements:
      return !table.supplements.empty();
    case TShown::kKnown:
      return table.known();
    case TShown::kAlways:
      break;
  }
  return true;
}

// The list is built on the first call and lives until the program ends, so references to it and
// pointers to its columns stay valid.
const TTextColumns& textcolumns() {
  using K = TFigure::TKind;
  using C = TTextCsv::TForm;
  using H = TTextHtml::TForm;
  using J = TTextJson::TForm;
  using W = TTextWindow::TForm;
  // One string serves the HTML columns 4 to 7, so that their group heading is the same text.
  const std::string shares = "Tokens and share of the running words";
  const std::string reached = "<span class=\"nw\">95 % / 98 %</span><br>at list";
  // The braces mark the place where headingfor puts a list's number or name.
  const std::string nowrap = "<span class=\"nw\">{}</span>";
  // The written return type matters: without it the lambda would return a copy of the vector
  // instead of a reference to the row's own.
  auto listtokens = [](const TTextRow& r) -> const std::vector<std::int64_t>& {
    return r.listtokens;
  };
  auto supplementtokens = [](const TTextRow& r) -> const std::vector<std::int64_t>& {
    return r.supplementtokens;
  };
  // Two coverages are kept apart here: lists is that of the lists alone, known also counts the
  // known words. The column entries below choose between them, not the code that renders them.
  auto lists = [](const TTextRow& r) -> const TCoverage& { return r.lists; };
  auto known = [](const TTextRow& r) -> const TCoverage& { return r.known; };
  // Each entry joins one figure with its place, form and heading in the layouts that show it. The
  // at numbers count separately in each layout: the supplementary lists stand at 5 and the names
  // at 6 in the CSV, but at 6 and 5 in the window. Moving an entry within this list therefore
  // changes no layout as long as its at numbers differ. A new column needs a free at number in
  // every layout that it joins.
  static const TTextColumns columns = {
      {.name = "the text",
       .figure = {.kind = K::kName},
       .csv = {.at = 1, .form = C::kName, .heading = "file"},
       .html = {.at = 1, .form = H::kName, .heading = "Text"},
       .json = {.at = 2, .form = J::kPath, .key = "path"},
       .window = {.at = 1, .form = W::kName, .heading = "Text"}},
      {.name = "the text's file column",
       .figure = {.kind = K::kName},
       .json = {.at = 1, .form = J::kId, .key = "id"}},
      {.name = "tokens",
       .figure = {.kind = K::kCount, .count = [](const TTextRow& r) { return r.tokens; }},
       .csv = {.at = 2, .form = C::kCount, .heading = "tokens"},
       .html = {.at = 2, .form = H::kCount, .heading = "Tokens"},
       .json = {.at = 3, .form = J::kCount, .key = "tokens"},
       .window = {.at = 2, .form = W::kCount, .heading = "Tokens"}},
      {.name = "types",
       .figure = {.kind = K::kCount, .count = [](const TTextRow& r) { return r.types; }},
       .csv = {.at = 3, .form = C::kCount, .heading = "types"},
       .html = {.at = 3, .form = H::kCount, .heading = "Types"},
       .json = {.at = 4, .form = J::kCount, .key = "types"},
       .window = {.at = 3, .form = W::kCount, .heading = "Types"}},
      {.name = "tokens of each numbered list",
       .figure = {.kind = K::kListCounts, .counts = listtokens},
       .csv = {.at = 4, .form = C::kCountShare, .heading = "list {}"},
       .html = {.at = 4, .form = H::kCountShare, .heading = nowrap, .group = shares},
       .json = {.at = 5, .form = J::kCounts, .key = "list_tokens"},
       .window = {.at = 4,
                  .form = W::kShare,
                  .heading = "List {} %",
                  .tip = "Share of the text's tokens in list {}"}},
      {.name = "tokens of each supplementary list",
       .figure = {.kind = K::kSupplements, .counts = supplementtokens},
       .csv = {.at = 5, .form = C::kCountShare, .heading = "{}"},
       .html = {.at = 5, .form = H::kCountShare, .heading = nowrap, .group = shares},
       .json = {.at = 9, .form = J::kCounts, .key = "supplementary_tokens"},
       .window = {.at = 6,
                  .form = W::kShareSum,
                  .heading = "Suppl. %",
                  .tip = "Share of the text's tokens in the supplementary lists",
                  .when = TShown::kSupplements}},
      {.name = "tokens of the proper nouns found",
       .figure = {.kind = K::kCount, .count = [](const TTextRow& r) { return r.nametokens; }},
       .csv =
           {.at = 6, .form = C::kCountShare, .heading = "detected names", .when = TShown::kNames},
       .html = {.at = 6,
                .form = H::kCountShare,
                .heading = "<span class=\"nw\"><span class=\"sw known\"></span>names</span>",
                .group = shares,
                .when = TShown::kNames},
       .json = {.at = 10, .form = J::kCount, .key = "name_tokens", .when = TShown::kNames},
       .window = {.at = 5,
                  .form = W::kShare,
                  .heading = "Names %",
                  .tip = "Share of the text's tokens that are proper nouns found",
                  .when = TShown::kNames}},
      {.name = "tokens in no list and no name",
       .figure = {.kind = K::kUnlisted, .count = [](const TTextRow& r) { return r.nonetokens(); }},
       .csv = {.at = 7, .form = C::kCountShare, .heading = "{}"},
       .html = {.at = 7,
                .form = H::kCountShare,
                .heading =
                    "<span class=\"sw\" style=\"background:" + listcolour(0) + "\"></span>{}",
                .group = shares},
       .window = {.at = 7,
                  .form = W::kShare,
                  .heading = "{} %",
                  .tip = "Share of the text's tokens in no list and no name"}},
      {.name = "tokens in no list, names among them",
       .figure = {.kind = K::kCount, .count = [](const TTextRow& r) { return r.othertokens; }},
       .json = {.at = 6, .form = J::kCount, .key = "not_in_lists_tokens"}},
      {.name = "cumulative coverage by the lists alone",
       .figure = {.kind = K::kCoverage, .coverage = lists},
       .csv = {.at = 8, .form = C::kCumulative, .heading = "lists 1-{} cumulative %"},
       .html = {.at = 10, .form = H::kCumulative, .heading = "Cumulative %", .group = "Lists only"},
       .json = {.at = 7, .form = J::kCumulative, .key = "cumulative_percent"}},
      {.name = "the lists reaching 95 % and 98 % alone",
       .figure = {.kind = K::kCoverage, .coverage = lists},
       .csv = {.at = 9, .form = C::kReach, .heading = "lists only {} % at list"},
       .html = {.at = 11, .form = H::kReach, .heading = reached, .group = "Lists only"},
       .json = {.at = 8, .form = J::kReach, .key = "reach{}"}},
      {.name = "coverage with the known words",
       .figure = {.kind = K::kCoverage, .coverage = known},
       .csv = {.at = 10, .form = C::kPercent, .heading = "known %"},
       .html =
           {.at = 8, .form = H::kPercent, .heading = "%", .group = "Known", .when = TShown::kKnown},
       .window = {.at = 8,
                  .form = W::kPercent,
                  .heading = "Known %",
                  .tip = "Share of the text's tokens known with all the lists, names and "
                         "supplementary lists"}},
      {.name = "the lists reaching 95 % and 98 % with the known words",
       .figure = {.kind = K::kCoverage, .coverage = known},
       .csv = {.at = 11, .form = C::kReach, .heading = "known {} % at list"},
       .html = {.at = 9,
                .form = H::kReach,
                .heading = reached,
                .group = "Known",
                .when = TShown::kKnown},
       .window = {.at = 9,
                  .form = W::kReach,
                  .heading = "{} % list",
                  .tip = "The lists 1 up to this one make {} % of the text known"}},
      {.name = "coverage by the lists alone and with the known words",
       .figure = {.kind = K::kCoverages},
       .json = {.at = 11, .form = J::kCoverage, .key = "coverage"}},
  };
  return columns;
}

namespace {

// The member pointer selects the layout, so one function serves all four. The result points into
// columns, which must outlive it; a temporary list would leave the pointers dangling.
template <typename Layout>
std::vector<const TTextColumn*> ordered(const TTextColumns& columns, Layout TTextColumn::*layout) {
  std::vector<const TTextColumn*> shown;
  for (const TTextColumn& column : columns)
    if ((column.*layout).form != decltype((column.*layout).form)::kNone) shown.push_back(&column);
  // The sort follows the layout's own numbers; should two columns share a number, they stay in the
  // order of the list.
  std::stable_sort(shown.begin(), shown.end(),
                   [layout](const TTextColumn* a, const TTextColumn* b) {
                     return (a->*layout).at < (b->*layout).at;
                   });
  return shown;
}

}  // namespace

// Columns that depend on the run are still included here; whoever renders them has to test when
// with shown, as the overview does below.
std::vector<const TTextColumn*> csvcolumns(const TTextColumns& columns) {
  return ordered(columns, &TTextColumn::csv);
}
std::vector<const TTextColumn*> htmlcolumns(const TTextColumns& columns) {
  return ordered(columns, &TTextColumn::html);
}
std::vector<const TTextColumn*> jsoncolumns(const TTextColumns& columns) {
  return ordered(columns, &TTextColumn::json);
}
std::vector<const TTextColumn*> windowcolumns(const TTextColumns& columns) {
  return ordered(columns, &TTextColumn::window);
}

// Fills the first pair of braces only: "lists 1-{} cumulative %" with "3" gives "lists 1-3
// cumulative %". A heading without braces comes back unchanged, so it may be passed too.
std::string headingfor(const std::string& heading, const std::string& what) {
  std::string out = heading;
  if (const std::size_t at = out.find("{}"); at != std::string::npos) out.replace(at, 2, what);
  return out;
}

// ---------------------------------------------------------------------------------------------
// The overview

std::vector<std::string> overviewheader(const TTextTable& table, const TTextColumns& columns) {
  std::vector<std::string> header;
  for (const TTextColumn* column : csvcolumns(columns)) {
    const TTextCsv& csv = column->csv;
    // overviewfields makes the same test; a column skipped in only one of the two would shift
    // every later cell under a wrong heading.
    if (!shown(csv.when, table)) continue;
    switch (csv.form) {
      case TTextCsv::TForm::kCountShare: {
        // The names are gathered first, one for each count that the figure yields, because each
        // then becomes two columns. With two numbered lists the header gets "list 1 tokens", "list
        // 1 %", "list 2 tokens" and "list 2 %".
        std::vector<std::string> names;
        if (column->figure.kind == TFigure::TKind::kListCounts)
          for (int k = 1; k <= table.lists; ++k)
            names.push_back(headingfor(csv.heading, std::to_string(k)));
        else if (column->figure.kind == TFigure::TKind::kSupplements)
          for (const std::string& name : table.supplements)
            names.push_back(headingfor(csv.heading, exports::nameutf8(name)));
        else if (column->figure.kind == TFigure::TKind::kUnlisted)
          names.push_back(headingfor(csv.heading, unlistedlabel(table.names)));
        else
          names.push_back(csv.heading);
        // The count comes before its percentage, in the order in which share adds the two cells in
        // overviewfields.
        for (const std::string& name : names) {
          header.push_back(name + " tokens");
          header.push_back(name + " %");
        }
        break;
      }
      case TTextCsv::TForm::kCumulative:
        // There is one column for each numbered list, so the coverage of a row must hold
        // table.lists entries to fill them. The first has its own wording because the pattern
        // would give "lists 1-1".
        for (int k = 1; k <= table.lists; ++k)
          header.push_back(k == 1 ? std::string("list 1 cumulative %")
                                  : headingfor(csv.heading, std::to_string(k)));
        break;
      case TTextCsv::TForm::kReach:
        // The 95 % threshold precedes the 98 % one, as in overviewfields.
        header.push_back(headingfor(csv.heading, "95"));
        header.push_back(headingfor(csv.heading, "98"));
        break;
      // The remaining forms fill a single cell with a fixed heading. A new form that yields
      // several cells needs a case of its own here.
      default:
        header.push_back(csv.heading);
    }
  }
  return header;
}

std::vector<std::string> overviewfields(const TTextTable& table, const TTextRow& row,
                                        const TTextColumns& columns) {
  std::vector<std::string> fields;
  // Adds the two cells of a count and its share. The divisor is the row's own tokens, so in a row
  // made by runtextrow the shares are of the whole run: 50 of 200 tokens is a quarter there.
  auto share = [&fields, &row](std::int64_t tokens) {
    fields.push_back(std::to_string(tokens));
    fields.push_back(shownpercent(tokens, row.tokens));
  };
  // A list number, or an empty cell for a threshold not reached: the column holds numbers only.
  auto reach = [](int k) { return k == 0 ? std::string() : std::to_string(k); };
  for (const TTextColumn* column : csvcolumns(columns)) {
    const TTextCsv& csv = column->csv;
    const TFigure& figure = column->figure;
    if (!shown(csv.when, table)) continue;
    switch (csv.form) {
      case TTextCsv::TForm::kName:
        // A row without a path is named by the id made from its position in the profile.
        fields.push_back(row.path ? exports::nameutf8(*row.path) : exports::fileid(row.file));
        break;
      case TTextCsv::TForm::kCount:
        fields.push_back(std::to_string(figure.count(row)));
        break;
      case TTextCsv::TForm::kCountShare:
        // Only the columns of the numbered and supplementary lists set counts; the others set
        // count, so this test decides which of the two may be called. A run without supplementary
        // lists has an empty vector and adds no cells, just as the header then adds no names.
        if (figure.counts)
          for (std::int64_t tokens : figure.counts(row)) share(tokens);
        else
          share(figure.count(row));
        break;
      case TTextCsv::TForm::kCumulative: {
        const TCoverage& coverage = figure.coverage(row);
        // Entry k belongs to list k + 1, so the cells come in the order of the header's list
        // numbers.
        for (std::size_t k = 0; k < coverage.covered.size(); ++k)
          fields.push_back(coveragepercent(coverage, k));
        break;
      }
      case TTextCsv::TForm::kReach:
        // A threshold that was not reached still adds its cell, though empty; leaving it out would
        // move the cells after it one column to the left.
        fields.push_back(reach(figure.coverage(row).reach95));
        fields.push_back(reach(figure.coverage(row).reach98));
        break;
      case TTextCsv::TForm::kPercent:
        fields.push_back(coveragepercent(figure.coverage(row)));
        break;
      // csvcolumns has already dropped the columns of this form, so no cell goes missing here.
      case TTextCsv::TForm::kNone:
        break;
    }
  }
  return fields;
}

}  // namespace kestrom
