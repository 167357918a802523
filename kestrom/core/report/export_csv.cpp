// The CSV report: one row per type of the run, stop words excepted, with its category, family,
// range and counts.
#include "common/encoding.h"
#include "kestrom/core/report/export_parts.h"

namespace kestrom::exports {

TCsvReport::TCsvReport(const std::string& path, const TReportRun& run, const TProfile& profile,
                       int files)
    : file_(path), profile_(profile), heads_(headwords(run.settings, run.lists, run.options)) {
  // UTF-8 with its mark in a file, so that spreadsheets read the accented letters right.
  std::string header = std::string(csvmark(path) ? kUtf8Mark : "") + "word,list,family,range,count";
  for (int k = 1; k <= files; ++k) header += ",F" + std::to_string(k);
  file_.put(header + "\r\n");
}

void TCsvReport::add(const TRow& row) {
  std::string line = csvfield(common::toutf8(row.word));
  line += ',';
  // A numbered list by its number, a word in no list by 0 as before, and the categories of the
  // known words beyond the lists by their names.
  line += row.list == 0 && !row.name ? "0" : csvfield(category(profile_, row));
  line += ',';
  if (row.list != 0)
    if (auto head = heads_.find(row.word); head != heads_.end())
      line += csvfield(common::toutf8(head->second));
  line += ',';
  line += std::to_string(row.range);
  line += ',';
  line += std::to_string(row.count);
  for (std::int32_t n : row.files) {
    line += ',';
    line += std::to_string(n);
  }
  line += "\r\n";
  file_.put(line);
}

}  // namespace kestrom::exports
