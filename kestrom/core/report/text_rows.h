// The table of the texts: the figures of one text, or of the whole run, and the one list of its
// columns that all four tables of the texts render: the HTML report's, the overview CSV, the
// "files" of the JSON report and the window's. A new figure of a text is a field of TTextRow and an
// entry of textcolumns().
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kestrom/core/report/profile.h"

namespace kestrom {

// The figures of one text (a file column of the results), or of the whole run.
struct TTextRow {
  std::size_t file = 0;  // the file column, 0 for F1
  bool run = false;      // the whole run rather than one text
  // The text as the run's input list names it, bytes as they are; none beyond the list.
  std::optional<std::string> path;
  std::int64_t tokens = 0;
  std::int64_t types = 0;
  std::vector<std::int64_t> listtokens;        // numbered lists 1..lists
  std::vector<std::int64_t> supplementtokens;  // the supplementary lists in order
  std::int64_t nametokens = 0;                 // the proper nouns found
  std::int64_t othertokens = 0;                // in no list, names among them
  TCoverage lists;                             // by the numbered lists alone
  TCoverage known;                             // with supplementary lists and names known

  std::int64_t nonetokens() const { return othertokens - nametokens; }
};

// What the columns of a table of texts depend on; for the overview, the first run of a batch.
struct TTextTable {
  int lists = 0;
  std::vector<std::string> supplements;  // their categories, as the profile has them
  bool names = false;                    // proper nouns were looked for
  // Whether anything counts as known beyond the numbered lists.
  bool known() const { return names || !supplements.empty(); }
};
TTextTable texttable(const TProfile& profile);
// One row per file column of profile, texts naming them in order.
std::vector<TTextRow> textrows(const TProfile& profile, const std::vector<std::string>& texts);
// The whole run in the shape of a text.
TTextRow runtextrow(const TProfile& profile);

// Which tables show a column: always, or only when the run looked for names, had supplementary
// lists, or counted anything known beyond the numbered lists. The JSON report writes null for a
// figure it does not show.
enum class TShown { kAlways, kNames, kSupplements, kKnown };
bool shown(TShown when, const TTextTable& table);

// What a column holds, read from a row.
struct TFigure {
  enum class TKind {
    kName,         // the text (each table names it its own way)
    kCount,        // count(row)
    kListCounts,   // counts(row), one per numbered list
    kSupplements,  // counts(row), one per supplementary list
    kUnlisted,     // count(row) of the words in no list and no name; "{}" is their label
    kCoverage,     // coverage(row)
    kCoverages,    // the row's coverage by the lists and its known one together
  };
  TKind kind = TKind::kCount;
  std::int64_t (*count)(const TTextRow&) = nullptr;
  const std::vector<std::int64_t>& (*counts)(const TTextRow&) = nullptr;
  const TCoverage& (*coverage)(const TTextRow&) = nullptr;
};

// How each table shows a column. at orders the columns of a table, which each table orders its
// own way; a form of kNone leaves the column out. A heading's "{}" stands for the list, the
// supplementary list's name or the threshold (95, 98) of the cell.
struct TTextCsv {
  enum class TForm {
    kNone,
    kName,        // the text's path, or its file column
    kCount,       // the number
    kCountShare,  // per count: "<heading> tokens" and "<heading> %", the share (shownpercent)
    kCumulative,  // per list the cumulative share (coveragepercent), the first "list 1 cumulative
                  // %"
    kReach,       // the lists reaching 95 % and 98 %, an empty cell for none
    kPercent,     // the share of all the lists (coveragepercent)
  };
  int at = 0;
  TForm form = TForm::kNone;
  std::string heading{};
  TShown when = TShown::kAlways;
};
struct TTextHtml {
  enum class TForm {
    kNone,
    kName,        // "F1 a.txt"; "All texts" for the run
    kCount,       // the number
    kCountShare,  // per count, the number and its share (shownpercent) under it
    kCumulative,  // the cumulative shares (coveragepercent) in one cell, "94.2 / 97.96"
    kReach,       // "3 / -": the lists reaching 95 % and 98 %, - for none
    kPercent,     // the share of all the lists (coveragepercent)
  };
  int at = 0;
  TForm form = TForm::kNone;
  std::string heading{};  // HTML; "{}" the swatch and name of a list in a column of the lists
  std::string group{};    // a heading over the columns that share it; empty spans both rows
  TShown when = TShown::kAlways;
};
struct TTextJson {
  enum class TForm {
    kNone,
    kId,          // "F1"
    kPath,        // the text's path, "" beyond the list
    kCount,       // a number
    kCounts,      // an array of numbers
    kCumulative,  // an array of the cumulative shares, whole doubles (sharepercent)
    kReach,       // two keys, key's "{}" 95 and 98: the lists reaching them, null for none
    kCoverage,    // {"lists_only": {...}, "known": {...}}, each share a whole double
  };
  int at = 0;
  TForm form = TForm::kNone;
  std::string key{};
  TShown when = TShown::kAlways;
};
struct TTextWindow {
  enum class TForm {
    kNone,
    kName,      // the file name; the path in its tooltip
    kCount,     // the number
    kShare,     // per count its share of the tokens (shownpercent)
    kShareSum,  // the share of the counts together (shownpercent)
    kPercent,   // the share of all the lists (coveragepercent)
    kReach,     // two columns: the lists reaching 95 % and 98 %
  };
  int at = 0;
  TForm form = TForm::kNone;
  std::string heading{};
  std::string tip{};  // the heading's tooltip
  TShown when = TShown::kAlways;
};

// A column of the table of the texts: one figure and how each table shows it.
struct TTextColumn {
  std::string name{};  // what the column is, for the reader of this list
  TFigure figure{};
  TTextCsv csv{};
  TTextHtml html{};
  TTextJson json{};
  TTextWindow window{};
};
using TTextColumns = std::vector<TTextColumn>;

// The columns of the tables of the texts, in no table's order.
const TTextColumns& textcolumns();
// The columns a table shows, in its order: the entries of columns whose form for that table is
// not kNone, by at.
std::vector<const TTextColumn*> csvcolumns(const TTextColumns& columns);
std::vector<const TTextColumn*> htmlcolumns(const TTextColumns& columns);
std::vector<const TTextColumn*> jsoncolumns(const TTextColumns& columns);
std::vector<const TTextColumn*> windowcolumns(const TTextColumns& columns);
// "{}" in heading replaced by what.
std::string headingfor(const std::string& heading, const std::string& what);

// The overview: its header and the fields of a row, as text.
std::vector<std::string> overviewheader(const TTextTable& table,
                                        const TTextColumns& columns = textcolumns());
std::vector<std::string> overviewfields(const TTextTable& table, const TTextRow& row,
                                        const TTextColumns& columns = textcolumns());
// The "files" of the JSON report: an array of one object per row, as it writes it.
std::string textsjson(const TTextTable& table, const std::vector<TTextRow>& rows,
                      const TTextColumns& columns = textcolumns());
// The HTML report's table of the texts, rows the texts and then, for several, the run
// (export_html.cpp).
std::string textshtml(const TTextTable& table, const std::vector<TTextRow>& rows,
                      const TTextColumns& columns = textcolumns());

}  // namespace kestrom
