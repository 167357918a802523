// The JSON document: the run's figures as one value at its head, then the rows of the list
// sections written as the store is walked, and the proper nouns found.
#include <nlohmann/json.hpp>

#include "common/encoding.h"
#include "kestrom/core/context/version.h"
#include "kestrom/core/lists/base_lists.h"
#include "kestrom/core/report/export_parts.h"
#include "kestrom/core/report/text_rows.h"

namespace kestrom::exports {

namespace {

using json = nlohmann::ordered_json;

std::string dumped(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Zero stands for a coverage level that was not reached. It goes out as null so that a reader
// cannot take it for the number of a list.
json reachjson(int k) { return k == 0 ? json(nullptr) : json(k); }

json optionsjson(const TReportRun& run) {
  json off = json::array();
  // With optanybase off, each numbered list counts as off, whatever its own switch says. For three
  // lists with only the second switched off this gives [2]; with optanybase off it gives [1,2,3].
  // Supplementary lists are not covered, as the loop ends at basefilecount.
  for (int k = 1; k <= run.lists.basefilecount; ++k)
    if (!run.options.optanybase || !listswitchedon(run.options, k)) off.push_back(k);
  json supplements = json::array();
  for (const std::string& path : run.lists.supplements) supplements.push_back(nameutf8(path));
  // Each inner pair begins with a string, which makes the library build an object, and
  // ordered_json keeps the keys in the order written here. For stop_list, the pointer is tested
  // before its size is read, so an option set without any words loaded gives null.
  return {{"lists", run.lists.basefilecount},
          {"lists_off", off},
          {"forms", run.options.optforms},
          {"others", run.options.optothers},
          {"write_numbers", run.options.optwritenumbers},
          {"sort", sortname(run.options)},
          {"batch", run.options.optbatch},
          {"stop_list", run.options.optstoplist && run.settings.stopwords
                            ? json{{"words", run.settings.stopwords->size()}}
                            : json(nullptr)},
          {"update", run.options.optupdate},
          {"mark_texts", run.options.optmarktexts},
          {"supplementary_lists", supplements},
          {"detect_names", run.lists.detectnames},
          {"classes",
           run.classsource == TClassSource::kNone ? json(nullptr) : json(nameutf8(run.classfile))}};
}

// The coverage by the numbered lists alone and with the known words, each with all its lists.
// Every percentage of the document is the whole double the other reports round.
json coveragejson(const TCoverage& lists, const TCoverage& known) {
  auto figure = [](const TCoverage& coverage) {
    return json{{"percent", lastpercent(coverage)},
                {"reach95", reachjson(coverage.reach95)},
                {"reach98", reachjson(coverage.reach98)}};
  };
  return {{"lists_only", figure(lists)}, {"known", figure(known)}};
}

json summaryjson(const TProfile& profile) {
  const TCoverage coverage = runcoverage(profile);
  json lists = json::array();
  // The two tables are indexed differently: perlist by the list's own number, coverage.percent
  // from 0. List 1 reads perlist[1] and percent[0], so runcoverage has to give at least one figure
  // for each numbered list.
  for (int k = 1; k <= profile.lists; ++k) {
    const TListProfile& list = profile.perlist[static_cast<std::size_t>(k)];
    lists.push_back({{"list", k},
                     {"tokens", list.tokens},
                     {"tokens_percent", sharepercent(list.tokens, profile.totaltokens)},
                     {"cumulative_percent", coverage.percent[static_cast<std::size_t>(k - 1)]},
                     {"types", list.types},
                     {"types_percent", sharepercent(list.types, profile.totaltypes)},
                     {"families", list.families}});
  }
  return {{"lists", lists},
          {"not_in_lists",
           {{"tokens", profile.othertokens},
            {"tokens_percent", sharepercent(profile.othertokens, profile.totaltokens)},
            {"types", profile.othertypes},
            {"types_percent", sharepercent(profile.othertypes, profile.totaltypes)}}},
          {"total",
           {{"tokens", profile.totaltokens},
            {"types", profile.totaltypes},
            {"families", profile.totalfams}}},
          {"reach95", reachjson(coverage.reach95)},
          {"reach98", reachjson(coverage.reach98)}};
}

// The known words beyond the numbered lists, by category: each supplementary list, then the
// names found in the texts when they were looked for.
json categoriesjson(const TProfile& profile) {
  json categories = json::array();
  // Supplementary lists carry on the numbering of the numbered ones: with profile.lists at 3 and
  // alllists() at 5, this takes lists 4 and 5.
  for (int k = profile.lists + 1; k <= profile.alllists(); ++k) {
    const TListProfile& list = profile.perlist[static_cast<std::size_t>(k)];
    categories.push_back({{"name", nameutf8(profile.category(k))},
                          {"kind", "supplementary"},
                          {"list", k},
                          {"tokens", list.tokens},
                          {"tokens_percent", sharepercent(list.tokens, profile.totaltokens)},
                          {"types", list.types},
                          {"types_percent", sharepercent(list.types, profile.totaltypes)},
                          {"families", list.families}});
  }
  // The names have no list behind them, hence no "list" or "families" key. The entry is written
  // even when its counts are zero, which lets a reader tell that names were looked for and none
  // found from a run that did not look.
  if (profile.namesdetected)
    categories.push_back({{"name", "names"},
                          {"kind", "detected"},
                          {"tokens", profile.nametokens},
                          {"tokens_percent", sharepercent(profile.nametokens, profile.totaltokens)},
                          {"types", profile.nametypes},
                          {"types_percent", sharepercent(profile.nametypes, profile.totaltypes)}});
  return categories;
}

// The rows of the table of the texts as the columns give them, a figure not shown as null.
json filesjson(const TTextTable& table, const std::vector<TTextRow>& rows,
               const TTextColumns& columns) {
  // The order of the columns is the order of the keys in each file's object, since ordered_json
  // keeps insertion order.
  const std::vector<const TTextColumn*> keys = jsoncolumns(columns);
  json files = json::array();
  for (const TTextRow& row : rows) {
    json file = json::object();
    for (const TTextColumn* column : keys) {
      const TTextJson& layout = column->json;
      const TFigure& figure = column->figure;
      // The decision rests on the table and not on the row, so a column is left out for all the
      // texts or for none. This comes before the switch, so that the figure of a column not shown
      // is never computed.
      if (!kestrom::shown(layout.when, table)) {
        file[layout.key] = nullptr;
        continue;
      }
      switch (layout.form) {
        case TTextJson::TForm::kId:
          file[layout.key] = fileid(row.file);
          break;
        case TTextJson::TForm::kPath:
          file[layout.key] = row.path ? nameutf8(*row.path) : "";
          break;
        case TTextJson::TForm::kCount:
          file[layout.key] = figure.count(row);
          break;
        case TTextJson::TForm::kCounts:
          file[layout.key] = figure.counts(row);
          break;
        // All the running percentages go into one array under a single key, one element for each
        // list the coverage counts.
        case TTextJson::TForm::kCumulative: {
          json cumulative = json::array();
          for (double p : figure.coverage(row).percent) cumulative.push_back(p);
          file[layout.key] = cumulative;
          break;
        }
        // One column becomes two keys here: layout.key is a pattern that headingfor completes with
        // 95 and with 98. Either value may be null, by reachjson.
        case TTextJson::TForm::kReach:
          file[headingfor(layout.key, "95")] = reachjson(figure.coverage(row).reach95);
          file[headingfor(layout.key, "98")] = reachjson(figure.coverage(row).reach98);
          break;
        // Takes both coverages straight from the row; the column's figure is not consulted, unlike
        // the two cases above.
        case TTextJson::TForm::kCoverage:
          file[layout.key] = coveragejson(row.lists, row.known);
          break;
        case TTextJson::TForm::kNone:
          break;
      }
    }
    files.push_back(file);
  }
  return files;
}

// The numbered lists with their kind and title, then the supplementary ones with their kind and
// name.
json listsjson(const TProfile& profile, const TRunInfo& info) {
  json lists = json::array();
  // Only the lists recorded by runinfo appear, so one that was switched off or whose file was not
  // found is absent, and a run without lists gives an empty array.
  for (const TListFile& file : info.listfiles) {
    const TListProfile& list = profile.perlist[static_cast<std::size_t>(file.list)];
    json entry = {{"list", file.list}};
    if (file.list > profile.lists) {
      entry["kind"] = "supplementary";
      entry["name"] = nameutf8(profile.category(file.list));
    } else {
      entry["kind"] = "numbered";
      entry["title"] = file.title;  // UTF-8, as the manifest has it
    }
    // Adding the shared keys last gives both kinds the same order: list, kind, then title or name,
    // then path, sha256, families and entries.
    entry.update({{"path", nameutf8(file.path)},
                  {"sha256", file.sha256},
                  {"families", list.headwords},
                  {"entries", list.entries}});
    lists.push_back(entry);
  }
  return lists;
}

// Maps a range to its count, leaving out the zeros: counts of 40, 0 and 7 for ranges 1 to 3 give
// {"1":40,"3":7}. The bound by kMaxCombinedFiles limits the index into the table when there are
// more files than that. Starting from an object makes an empty result {} and not null.
json rangesjson(const TRangeTable& table, int files) {
  json ranges = json::object();
  for (int r = 1; r <= std::min(files, kMaxCombinedFiles); ++r)
    if (table[static_cast<std::size_t>(r)] > 0)
      ranges[std::to_string(r)] = table[static_cast<std::size_t>(r)];
  return ranges;
}

// A row is a handful of numbers and one or two strings: written by hand, with the library's own
// escaping of the strings, it costs a fraction of building a value per row.
void appendstring(std::string& out, const std::string& utf8) { out += dumped(json(utf8)); }

}  // namespace

// The run and the info are read only here, but profile_ is a reference that add uses for the
// categories, so the profile must outlive the report.
TJsonReport::TJsonReport(const std::string& path, const TReportRun& run, const TProfile& profile,
                         const TRunInfo& info)
    : file_(path), profile_(profile) {
  const json head = {
      {"program", "kestrom"},
      {"version", kVersion},
      {"date", info.date},
      {"options", optionsjson(run)},
      {"files", filesjson(texttable(profile), textrows(profile, info.texts), textcolumns())},
      {"lists", listsjson(profile, info)},
      {"summary", summaryjson(profile)},
      {"coverage", coveragejson(runcoverage(profile), knowncoverage(profile))},
      {"categories", categoriesjson(profile)},
      {"ranges",
       {{"types", rangesjson(profile.typesbyrange, run.fileindex)},
        {"families", rangesjson(profile.famsbyrange, run.fileindex)}}}};
  std::string text = dumped(head);
  // Dropping the brace leaves the object open, so that the arrays of rows become further keys of
  // the same object: {"a":1} is written as {"a":1, and startarray goes on from there.
  text.pop_back();  // the closing brace: the rows follow
  file_.put(text + ",");
}

// Only one array is open at a time. The first call writes just the key and its bracket; a later
// one first closes the array before it, as in ],"families":[. Resetting rows_ keeps the first row
// of the new array from starting with a comma. The name is written unescaped, so it must need no
// escaping.
void TJsonReport::startarray(const char* name) {
  file_.put(std::string(arrays_++ > 0 ? "\n]," : "") + "\n\"" + name + "\":[");
  rows_ = 0;
}

void TJsonReport::add(const TRow& row) {
  std::string text = rows_++ > 0 ? ",\n" : "\n";
  text += row.family ? "{\"headword\":" : "{\"word\":";
  // The word is held in Windows-1252 and has to be converted first: É is the single byte C9 there,
  // which is not valid UTF-8 by itself and would come out as U+FFFD.
  appendstring(text, common::toutf8(row.word));
  text += ",\"list\":" + std::to_string(row.list) + ",\"category\":";
  appendstring(text, category(profile_, row));
  text += ",\"range\":" + std::to_string(row.range);
  if (row.family)
    text += ",\"type_count\":" + std::to_string(row.typecount) +
            ",\"family_count\":" + std::to_string(row.count);
  else
    text += ",\"count\":" + std::to_string(row.count);
  // One count for each text, in the order F1, F2 and so on, zeros included, so that a position
  // always means the same text.
  text += ",\"files\":[";
  for (std::size_t k = 0; k < row.files.size(); ++k) {
    if (k > 0) text += ',';
    text += std::to_string(row.files[k]);
  }
  text += "]}";
  file_.put(text);
}

// Opens its own array, which closes the one before it; call it after the last add and before
// commit. The lookup in set uses the word as stored, and only the written copy is converted to
// UTF-8.
void TJsonReport::addnames(const std::vector<TRow>& names, const TNameSet& set) {
  startarray("proper_nouns");
  for (const TRow& row : names) {
    // Every name was seen capitalised inside a sentence: that is what makes it one.
    std::string text = rows_++ > 0 ? ",\n{\"word\":" : "\n{\"word\":";
    appendstring(text, common::toutf8(row.word));
    text += ",\"count\":" + std::to_string(row.count) + ",\"range\":" + std::to_string(row.range) +
            ",\"capitalised_mid_sentence\":true,\"sentence_initial\":" +
            (set.initial(row.word) ? "true" : "false") + "}";
    file_.put(text);
  }
}

// Closes the last array and then the object that the constructor left open. Until file_.commit()
// has run, destroying the report discards what was written.
void TJsonReport::commit() {
  file_.put(arrays_ > 0 ? "\n]}\n" : "}\n");
  file_.commit();
}

}  // namespace kestrom::exports

namespace kestrom {

// The same per-text rows as under "files" in the full document, as an array by itself.
std::string textsjson(const TTextTable& table, const std::vector<TTextRow>& rows,
                      const TTextColumns& columns) {
  return exports::dumped(exports::filesjson(table, rows, columns));
}

}  // namespace kestrom
