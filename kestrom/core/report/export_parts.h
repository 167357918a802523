// What the report writers share: the file a report is written to, what the run was, a row of a
// list section with its category, and the writer of each format. Only the report writers include
// this.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/staged_file.h"
#include "kestrom/core/context/run_context.h"
#include "kestrom/core/report/profile.h"

namespace kestrom::exports {

inline constexpr int kFamilyLists = 100;

// A report written to a staging file beside path and renamed over path once complete (see
// common::openstaged; "-" is standard output); a report given up (an exception, a run that stops)
// removes its staging file and leaves path as it was.
class TReportFile {
 public:
  explicit TReportFile(std::string path);
  ~TReportFile();
  TReportFile(const TReportFile&) = delete;
  TReportFile& operator=(const TReportFile&) = delete;

  void put(std::string_view text);
  void commit();

 private:
  std::string path_;
  common::TStagingPlace place_;
  std::unique_ptr<common::TextWriter> out_;
};

// "F1" for f = 0: the column of a text in the results file.
std::string fileid(std::size_t f);
// A file name as a report shows it: valid UTF-8 whatever bytes the name holds.
std::string nameutf8(const std::string& path);
// The last figure of a coverage, with every list it counts: 0 without lists.
double lastpercent(const TCoverage& coverage);

struct TListFile {
  int list = 0;  // 1..lists, then the supplementary lists
  std::string path;
  std::string sha256;
  // A numbered list's title: its list set's ("NGSL 1-1000"), or "list 2" beyond a set.
  std::string title;
};

// What the run was: when, its texts and its lists.
struct TRunInfo {
  std::string date;
  std::vector<std::string> texts;  // F1 ... Fn
  // The files the texts are read from, where any differs: a document's extracted text.
  std::vector<std::string> textfiles;
  std::vector<TListFile> listfiles;
};
// texts are the run's texts (runtexts).
TRunInfo runinfo(const TListSettings& lists, const TOptions& options,
                 std::vector<std::string> texts);
// The texts of a run, from the texts of its press: all of them, or the one of this batch run.
std::vector<std::string> runtexts(const std::vector<std::string>& texts, const TOptions& options,
                                  const TRunControl& control);
const char* sortname(const TOptions& options);

// The rows of a run's list sections and the list of each stored type, read quietly from the word
// store: all that the report writers read of it.
class TRowSource {
 public:
  explicit TRowSource(const TWalkRun& run) : run_(run) {}
  // row(list, node, range) for each row of the sections lists, as walksections gives them.
  void walk(const std::vector<int>& lists, const TSectionVisitor& row) const;
  // visit(word, list) for each stored type in node order, families left out; word stays valid
  // until the next visit.
  void types(const std::function<void(std::string_view word, int list)>& visit) const;

 private:
  TWalkRun run_;
};

// A row of a list section.
struct TRow {
  std::string word;  // Windows-1252, upper case
  int list = 0;      // 1..alllists(), 0 for no list
  bool family = false;
  bool name = false;  // a type in no list found to be a proper noun
  int range = 0;
  std::int32_t count = 0;      // tokens of the type, or of the family
  std::int32_t typecount = 0;  // a family's TYFREQ
  std::vector<std::int32_t> files;
};
TRow rowof(const TNameSet& names, const TWordNode& node, int range, int files);

// The category a row counts in, in UTF-8: a numbered list's number, a supplementary list's name,
// "names" for a proper noun found in the texts, "none" for the other words in no list.
std::string category(const TProfile& profile, const TRow& row);
// What counts as known beyond the numbered lists: "names and supplementary lists", "names",
// "supplementary lists", or empty when nothing does.
std::string knownkinds(const TProfile& profile);

// The headword of each word of the lists read (numbered and supplementary), read quietly from
// their files.
std::unordered_map<std::string, std::string> headwords(const TSettings& settings,
                                                       const TListSettings& lists,
                                                       const TOptions& options);

// CSV: a field as common::csvcell writes it (quoted as RFC 4180 asks, never a formula), and a
// table written as the CSV report writes it (UTF-8 with a byte-order mark, CR LF).
std::string csvfield(std::string_view text);
std::string csvline(const std::vector<std::string>& fields);
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// Whether a CSV report written to path starts with kUtf8Mark, which spreadsheets need to read a
// file as UTF-8: a file does; standard output ("-"), a pipe, a terminal or another device, whose
// reader is a program, does not.
bool csvmark(const std::string& path);

class TCsvReport {
 public:
  TCsvReport(const std::string& path, const TReportRun& run, const TProfile& profile, int files);
  void add(const TRow& row);
  void commit() { file_.commit(); }

 private:
  TReportFile file_;
  const TProfile& profile_;
  std::unordered_map<std::string, std::string> heads_;
};

// The JSON document: the head as one value, then the rows written as they come.
class TJsonReport {
 public:
  TJsonReport(const std::string& path, const TReportRun& run, const TProfile& profile,
              const TRunInfo& info);
  // Opens the array of types or of families; the other one, if open, is closed.
  void startarray(const char* name);
  void add(const TRow& row);
  // The proper nouns found, after the rows; each is a type in no list.
  void addnames(const std::vector<TRow>& names, const TNameSet& set);
  void commit();

 private:
  TReportFile file_;
  const TProfile& profile_;
  int arrays_ = 0;
  std::size_t rows_ = 0;
};

// The rows an HTML section shows: the first kHtmlRows in the run's order, or the kHtmlRows most
// frequent for the words in no list and for the names.
struct THtmlSection {
  static constexpr int kNames = -1;  // the section of the proper nouns found
  int list = 0;
  bool byfrequency = false;
  std::size_t total = 0;
  std::vector<TRow> rows;

  void add(const TRow& row);
  void finish();
};

// UTF-8 text escaped for HTML, and Windows-1252 text as escaped UTF-8 (export_html.cpp).
std::string htmlescape(std::string_view text);
std::string html1252(std::string_view text);
// Whether the run left the words of a stop list out.
bool usesstoplist(const TReportRun& run);
// "list 2" for k = 2; "not in the lists" for 0.
std::string listlabel(int k);

class THtmlReport {
 public:
  THtmlReport(std::string path, const TReportRun& run, const TRowSource& rows)
      : path_(std::move(path)), run_(run), rows_(rows) {}
  THtmlSection& section(int list);
  void write(const TProfile& profile, const TRunInfo& info);

 private:
  std::string head() const;
  std::string header(const TProfile& profile, const TRunInfo& info) const;
  std::string summary(const TProfile& profile) const;
  std::string chart(const TProfile& profile, const TRunInfo& info) const;
  std::string pertext(const TProfile& profile, const TRunInfo& info) const;
  void writesections(TReportFile& file, const TProfile& profile) const;

  std::string path_;
  const TReportRun& run_;
  const TRowSource& rows_;
  std::vector<std::unique_ptr<THtmlSection>> sections_;
};

}  // namespace kestrom::exports
