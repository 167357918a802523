// The profile of a run: the figures of its results, computed once the lists are classified, the
// store sorted and the stop words set apart, and read-only from then on; and the run's walk over
// the rows of each list section, which every writer of the results shares.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kestrom/core/context/run_context.h"
#include "kestrom/core/store/store_walk.h"

namespace kestrom {

struct TListProfile {
  std::int64_t tokens = 0;
  std::int32_t types = 0;
  std::int32_t families = 0;
  std::int32_t entries = 0;  // members and heads of the base list
  std::int32_t headwords = 0;
};

// The tokens of one input file, stop words left out.
struct TFileProfile {
  std::array<std::int64_t, kMaxBaseLists + 1> listtokens{};  // 1..lists, then supplementary
  std::int64_t othertokens = 0;                              // in no list, names among them
  std::int64_t nametokens = 0;                               // proper nouns found
  std::int64_t tokens = 0;                                   // all of the above
  std::int64_t types = 0;                                    // types with a token in the file
};

// Rows of the list sections by range: index r holds the rows found in r input files.
using TRangeTable = std::array<std::int32_t, kMaxCombinedFiles + 1>;

struct TProfile {
  int lists = 0;  // the numbered lists
  // The supplementary lists' categories, lists lists + 1 on in perlist and listtokens.
  std::vector<std::string> supplements;
  std::array<TListProfile, kMaxBaseLists + 1> perlist{};  // 1..lists, then supplementary
  std::int64_t othertokens = 0;                           // in no list, names among them
  std::int32_t othertypes = 0;
  // The proper nouns found among the types in no list; namesdetected when detection was on.
  bool namesdetected = false;
  std::int64_t nametokens = 0;
  std::int32_t nametypes = 0;
  std::int64_t totaltokens = 0;  // stop tokens excluded
  std::int64_t totaltypes = 0;
  std::int32_t totalfams = 0;
  // One entry per file column of the results: F1 ... Fn, or the one file of a batch run.
  std::vector<TFileProfile> perfile;
  // The rows of the type sections and of the family sections the results file lists.
  TRangeTable typesbyrange{};
  TRangeTable famsbyrange{};

  // The numbered and the supplementary lists.
  int alllists() const { return lists + static_cast<int>(supplements.size()); }
  // The category of list k (1..alllists()): its number, or a supplementary list's name.
  std::string category(int k) const {
    return k > lists ? supplements[static_cast<std::size_t>(k - lists - 1)] : std::to_string(k);
  }
  // Tokens of the supplementary lists together, of the run or of file f.
  std::int64_t supplementtokens() const;
  std::int64_t supplementtokens(std::size_t f) const;
};

// Cumulative coverage: what share of the tokens (stop words left out) lists 1..k cover together.
struct TCoverage {
  std::vector<double> percent;        // percent[k - 1] for lists 1..k, 0 to 100 (sharepercent)
  std::vector<std::int64_t> covered;  // covered[k - 1]: the tokens of lists 1..k
  std::int64_t total = 0;             // the tokens they are a share of
  int reach95 = 0;                    // the smallest k whose lists cover 95 %; 0 when none does
  int reach98 = 0;                    // the same for 98 %
};
// Coverage of the run, and of file f (0 for F1), by the numbered lists alone.
TCoverage runcoverage(const TProfile& profile);
TCoverage filecoverage(const TProfile& profile, std::size_t f);
// The same with the words of the supplementary lists and the proper nouns found counted as known
// at every k, as coverage research counts them.
TCoverage knowncoverage(const TProfile& profile);
TCoverage fileknowncoverage(const TProfile& profile, std::size_t f);
// a as a percentage of b, as every output computes it (a / b * 100); 0 when b is 0. The JSON
// report gives it whole.
double sharepercent(std::int64_t a, std::int64_t b);
// A percentage as every output shows it, the results file's way: rounded to the nearest tenth
// ("%.1f"), 77.388 as "77.4".
std::string shownpercent(double percent);
std::string shownpercent(std::int64_t a, std::int64_t b);
// A coverage, covered tokens of total, shown as shownpercent does; a coverage under 95 % or 98 %
// that would show as that threshold gets as many more decimals as it takes to stay under it, so
// that no figure shows a threshold reached that is not: 4898 of 5000 (97.96 %) as "97.96", beside
// "98 % not reached".
std::string coveragepercent(std::int64_t covered, std::int64_t total);
// The coverage of lists 1..k + 1 of coverage so shown, and that of all its lists ("0.0" without
// lists).
std::string coveragepercent(const TCoverage& coverage, std::size_t k);
std::string coveragepercent(const TCoverage& coverage);
// One plain line on how far the lists reach: "Coverage 93.1 % with lists 1-3; 95.4 % with 812
// name tokens known; 95 % reached at list 3, 98 % not reached.", its figures as coveragepercent
// shows them.
std::string coveragesummary(const TProfile& profile);
// The label of the words in no list, names found left out: "in no list and not a name" when
// names were looked for, "not in the lists" (the results file's words, then the same) when not.
// "not in the lists" itself always means the results file's figure, names among them.
std::string unlistedlabel(bool namesdetected);
// "1" ... for a threshold reached with lists 1..k, "not reached" otherwise.
std::string reachtext(int k);

// What the profile and the report writers read of a run besides its rows, all read-only: the
// settings, the press's lists and the options the run had, the proper nouns it found, and how
// many texts it had read.
struct TReportRun {
  const TSettings& settings;
  const TListSettings& lists;
  const TOptions& options;
  const TNameSet& names;
  int fileindex = 0;
  // The class file that cut the words, and where it comes from (kNone: the built-in table).
  std::string classfile = "";
  TClassSource classsource = TClassSource::kNone;
};
inline TReportRun reportrun(const TRunContext& rc, const TListSettings& lists) {
  return TReportRun{rc.settings,
                    lists,
                    rc.options,
                    rc.names,
                    rc.control.fileindex,
                    rc.control.classfile,
                    rc.control.classsource};
}

// The figures of a run: its counters, and its nodes read through walk's store without counting
// an access, so that every counter and every node stays as it is.
TProfile computeprofile(const TWalkRun& walk, const TReportRun& run, const TRunCounts& counts);

// A type in no list: its tokens and the number of texts it occurs in.
struct TUnlistedWord {
  std::string word;  // Windows-1252, upper case
  std::int64_t tokens = 0;
  int range = 0;
};
// The n most frequent types in no list of walk's run, the proper nouns in names left out, most
// frequent first and equal counts in word order. Reads the store as computeprofile does.
std::vector<TUnlistedWord> mostfrequentunlisted(const TWalkRun& walk, const TNameSet& names,
                                                std::size_t n);

// The sections of the results, in the order the results file gives them: the types of each base
// list switched on (when Forms is ticked), the families of each (list 100 x n), the types in no
// list (when Others is ticked).
std::vector<int> listsections(const TListSettings& lists, const TOptions& options);
// The number of file columns of the rows: one per input file, or one in a batch run.
int filecolumns(const TOptions& options, const TRunControl& control);
int filecolumns(const TOptions& options, int fileindex);

// The walk over the rows of the run in rc (store/store_walk.h): its store, trees and order.
TWalkRun walkrun(TRunContext& rc);

}  // namespace kestrom
