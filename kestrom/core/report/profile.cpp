// The profile of a run.
#include "kestrom/core/report/profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "kestrom/core/lists/base_lists.h"
#include "kestrom/core/store/sorting.h"

namespace kestrom {

namespace {

// Turns the counters and stored nodes of a run into the figures the reports print. computeprofile
// copies the counters into a profile, sizes its file entries, then passes once over the nodes for
// what the counters don't give it: tokens by file, names found and rows by range. The coverage
// functions read that profile alone and share one running sum in coverageof; the text functions
// turn its result into printed figures. mostfrequentunlisted goes back to the rows instead.
// Throughout, a list number below kFamilyLists marks a type, and the families of list k stand
// under 100 x k.
constexpr int kFamilyLists = 100;

// Every token of the run counts in file slot 1, so that a type node's slot 1 holds its token
// count and the other slots nothing.
bool oneslot(const TRunContext& rc) { return rc.options.optbatch || rc.control.fileindex <= 1; }

bool alphaorder(const TRunContext& rc) { return rc.options.optsortalpha; }

void addtotals(TProfile& profile, const TReportRun& run, const TRunCounts& counts) {
  profile.lists = run.lists.basefilecount;
  profile.supplements.clear();
  for (const std::string& path : run.lists.supplements)
    profile.supplements.push_back(supplementname(path));
  profile.namesdetected = run.lists.detectnames;
  std::int64_t listedtokens = 0;
  std::int64_t listedtypes = 0;
  std::int64_t families = 0;
  // alllists() counts the supplements, so their names must be in the profile before this loop;
  // otherwise their lists would be left out and their tokens would fall into othertokens.
  for (int k = 1; k <= profile.alllists(); ++k) {
    TListProfile& list = profile.perlist[static_cast<std::size_t>(k)];
    list.tokens = counts.listtokens[k];
    // Types, families and entries are nodes or base list lines: they fit in 32 bits.
    list.types = static_cast<std::int32_t>(counts.listtypes[k]);
    list.families = static_cast<std::int32_t>(counts.listfams[k]);
    list.entries = static_cast<std::int32_t>(counts.listmembers[k] + counts.listheads[k]);
    list.headwords = static_cast<std::int32_t>(counts.listheads[k]);
    listedtokens += list.tokens;
    listedtypes += list.types;
    families += list.families;
  }
  // The run's total includes the stop words, so they come off both figures: of 1000 tokens with 50
  // stop words and 800 in lists, 150 are in no list and the total shown is 950.
  profile.othertokens = counts.totaltokens - listedtokens - counts.listtokens[kStopList];
  profile.totaltokens = counts.totaltokens - counts.listtokens[kStopList];
  profile.othertypes = counts.othertypes;
  profile.totaltypes = listedtypes + counts.othertypes;
  profile.totalfams = static_cast<std::int32_t>(families);
}

// Spreads the tokens of one type over the files it occurs in. Names are counted within othertokens
// and again in nametokens, so nametokens is a part of othertokens and must not be added to it. The
// caller keeps stop words out.
void addtofiles(TProfile& profile, const TWordNode& node, bool name) {
  for (std::size_t f = 0; f < profile.perfile.size(); ++f) {
    // File slots count from 1 and perfile from 0, so perfile[0] takes slot 1.
    const std::int32_t tokens = node.filefreq[static_cast<int>(f) + 1];
    if (tokens <= 0) continue;
    TFileProfile& file = profile.perfile[f];
    if (node.listnum == kNoList) {
      file.othertokens += tokens;
      if (name) file.nametokens += tokens;
    } else if (node.listnum >= 1 && node.listnum <= profile.alllists()) {
      file.listtokens[static_cast<std::size_t>(node.listnum)] += tokens;
    }
    file.tokens += tokens;
    ++file.types;
  }
}

// One pass over the nodes: the tokens of each file per list and the tables of ranges, which
// tally the rows the list sections give.
void addnodes(TProfile& profile, const TWalkRun& walk, const TReportRun& run) {
  const TSectionSet sections(listsections(run.lists, run.options));
  TWordNode node;
  TNodeKey key;
  for (std::int32_t n = 1, nodes = walk.store.nodecount(); n <= nodes; ++n) {
    if (!walk.store.peekkey(n, key)) {
      walk.store.fetchnode(n, node, "profile", walk.depth);  // stops with its error
      continue;
    }
    if (key.word.empty()) continue;
    const std::int32_t listnum = key.listnum;
    const bool type = listnum < kFamilyLists;
    // No word starts below kFirstRootCode, so the trees' walk and the walk by number pass the
    // same rows.
    const bool listed = sections.listed(listnum);
    const bool counted = type && listnum != kStopList;
    // The key alone decides whether a node matters, which spares fetching the whole node for rows
    // no table needs.
    if (!listed && !counted) continue;
    if (type && walk.oneslot) {
      // The key already holds the one count needed here, so the node is built without a fetch. It
      // is reset first because the same variable is reused, and a family fetched earlier in the
      // pass would leave its own counts behind.
      node = TWordNode{};
      node.listnum = listnum;
      node.typefreq = key.typefreq;
      node.filefreq[1] = key.typefreq;
    } else {
      walk.store.fetchnode(n, node, "profile", walk.depth);
    }
    if (counted) {
      // The word is taken from the key, since a node built from the key has none. A type without
      // tokens is not counted as a name.
      const bool name = listnum == kNoList && node.typefreq > 0 && run.names.contains(key.word);
      if (name) {
        profile.nametokens += node.typefreq;
        ++profile.nametypes;
      }
      addtofiles(profile, node, name);
    }
    // A type qualifies by its own tokens and a family by the family's tokens, so entries that did
    // not occur add no row. A type found in 3 files raises typesbyrange[3].
    if (listed && (type ? node.typefreq > 0 : node.famfreq > 0))
      ++(type ? profile.typesbyrange
              : profile.famsbyrange)[static_cast<std::size_t>(noderange(walk.files, node))];
  }
}

}  // namespace

namespace {

// Keeps a running sum over lists 1..lists, where listtokens(k) gives the tokens of list k, and
// stores the result for k at index k - 1. Lists of 900, 60 and 30 tokens out of 1000 give 90, 96
// and 99 %, so reach95 is 2 and reach98 is 3. A total of 0 gives shares of 0 and leaves both
// thresholds unreached.
template <typename Tokens>
TCoverage coverageof(const Tokens& listtokens, int lists, std::int64_t total) {
  TCoverage coverage;
  coverage.total = total;
  std::int64_t covered = 0;
  for (int k = 1; k <= lists; ++k) {
    covered += listtokens(k);
    coverage.percent.push_back(sharepercent(covered, total));
    coverage.covered.push_back(covered);
    // Whole numbers decide a threshold, so 95 % is reached exactly when it is.
    if (total > 0 && coverage.reach95 == 0 && covered * 100 >= total * 95) coverage.reach95 = k;
    if (total > 0 && coverage.reach98 == 0 && covered * 100 >= total * 98) coverage.reach98 = k;
  }
  return coverage;
}

}  // namespace

std::int64_t TProfile::supplementtokens() const {
  std::int64_t tokens = 0;
  for (int k = lists + 1; k <= alllists(); ++k)
    tokens += perlist[static_cast<std::size_t>(k)].tokens;
  return tokens;
}

std::int64_t TProfile::supplementtokens(std::size_t f) const {
  std::int64_t tokens = 0;
  for (int k = lists + 1; k <= alllists(); ++k)
    tokens += perfile.at(f).listtokens[static_cast<std::size_t>(k)];
  return tokens;
}

// Tokens of supplementary lists and names stay in the total but not in the covered sum, so they
// lower this share.
TCoverage runcoverage(const TProfile& profile) {
  return coverageof(
      [&profile](int k) { return profile.perlist[static_cast<std::size_t>(k)].tokens; },
      profile.lists, profile.totaltokens);
}

TCoverage filecoverage(const TProfile& profile, std::size_t f) {
  const TFileProfile& file = profile.perfile.at(f);
  return coverageof([&file](int k) { return file.listtokens[static_cast<std::size_t>(k)]; },
                    profile.lists, file.tokens);
}

TCoverage knowncoverage(const TProfile& profile) {
  const std::int64_t known = profile.supplementtokens() + profile.nametokens;
  return coverageof(
      [&profile, known](int k) {
        // The known tokens go in with list 1 only: the running sum carries them on to every later
        // k, and adding them at each k would count them repeatedly. With lists of 800 and 100, 50
        // known and a total of 1000, the shares are 85 and 95 %, against 80 and 90 % by the lists
        // alone.
        return profile.perlist[static_cast<std::size_t>(k)].tokens + (k == 1 ? known : 0);
      },
      profile.lists, profile.totaltokens);
}

TCoverage fileknowncoverage(const TProfile& profile, std::size_t f) {
  const TFileProfile& file = profile.perfile.at(f);
  const std::int64_t known = profile.supplementtokens(f) + file.nametokens;
  return coverageof(
      [&file, known](int k) {
        return file.listtokens[static_cast<std::size_t>(k)] + (k == 1 ? known : 0);
      },
      profile.lists, file.tokens);
}

double sharepercent(std::int64_t a, std::int64_t b) {
  // Both counts become doubles before the division, which would otherwise drop the fraction.
  return b == 0 ? 0.0 : static_cast<double>(a) / static_cast<double>(b) * 100.0;
}

namespace {

std::string fixedpercent(double percent, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, percent);
  return buf;
}

}  // namespace

std::string shownpercent(double percent) { return fixedpercent(percent, 1); }

std::string shownpercent(std::int64_t a, std::int64_t b) {
  return shownpercent(sharepercent(a, b));
}

std::string coveragepercent(std::int64_t covered, std::int64_t total) {
  const double percent = sharepercent(covered, total);
  std::string shown = shownpercent(percent);
  // Whole numbers decide a threshold, as they decide the lists that reach it; a double holds
  // a share under it to some 14 decimals.
  for (const std::int64_t threshold : {95, 98}) {
    // A threshold really reached may be shown as such, and an empty total stays at "0.0".
    if (total == 0 || covered * 100 >= total * threshold) continue;
    // The shown text is read back, since its rounding is what matters. 94996 of 100000 gives
    // "95.0", then "95.00", then "94.996", which is under 95 and ends the loop.
    for (int decimals = 2;
         decimals <= 16 && std::strtod(shown.c_str(), nullptr) >= static_cast<double>(threshold);
         ++decimals)
      shown = fixedpercent(percent, decimals);
  }
  return shown;
}

std::string coveragepercent(const TCoverage& coverage, std::size_t k) {
  return coveragepercent(coverage.covered.at(k), coverage.total);
}

std::string coveragepercent(const TCoverage& coverage) {
  // Without lists there is no last entry to read, so this case is answered first.
  return coverage.covered.empty() ? shownpercent(0.0)
                                  : coveragepercent(coverage.covered.back(), coverage.total);
}

std::string coveragesummary(const TProfile& profile) {
  const TCoverage lists = runcoverage(profile);
  const TCoverage known = knowncoverage(profile);
  // Returning here keeps a run without numbered lists from being described as "lists 1-0".
  if (lists.percent.empty()) return "Coverage: no lists.";
  std::string line = "Coverage " + coveragepercent(lists) + " % with " +
                     (profile.lists == 1 ? "list 1" : "lists 1-" + std::to_string(profile.lists));
  std::vector<std::string> parts;
  if (profile.namesdetected)
    parts.push_back(std::to_string(profile.nametokens) + " name token" +
                    (profile.nametokens == 1 ? "" : "s"));
  if (!profile.supplements.empty())
    parts.push_back(std::to_string(profile.supplementtokens()) + " supplementary token" +
                    (profile.supplementtokens() == 1 ? "" : "s"));
  // There are at most two parts, names before supplementary tokens. Either appears even with a
  // count of 0, as long as detection was on or a supplementary list was given.
  if (!parts.empty()) {
    line += "; " + coveragepercent(known) + " % with " + parts[0];
    if (parts.size() > 1) line += " and " + parts[1];
    line += " known";
  }
  auto reach = [](int k) {
    return k == 0 ? std::string(" not reached") : " reached at list " + std::to_string(k);
  };
  // The thresholds are those with the known words counted in, not those of the lists alone.
  return line + "; 95 %" + reach(known.reach95) + ", 98 %" + reach(known.reach98) + ".";
}

std::string unlistedlabel(bool namesdetected) {
  return namesdetected ? "in no list and not a name" : "not in the lists";
}

std::string reachtext(int k) { return k == 0 ? "not reached" : std::to_string(k); }

int filecolumns(const TOptions& options, const TRunControl& control) {
  return filecolumns(options, control.fileindex);
}
int filecolumns(const TOptions& options, int fileindex) {
  // Rows have no more than kSlots file columns, however many files were read.
  return options.optbatch ? 1 : std::min(fileindex, TFileFreqs::kSlots);
}

// With lists 1 and 2 switched on and all three options set, this gives 1, 2, 100, 200, kNoList.
// The families do not depend on optforms.
std::vector<int> listsections(const TListSettings& lists, const TOptions& options) {
  std::vector<int> sections;
  if (options.optanybase && options.optforms)
    for (int k = 1; k <= listcount(lists); ++k)
      if (listswitchedon(options, k)) sections.push_back(k);
  if (options.optanybase)
    for (int k = 1; k <= listcount(lists); ++k)
      if (listswitchedon(options, k)) sections.push_back(kFamilyLists * k);
  if (options.optothers) sections.push_back(kNoList);
  return sections;
}

TWalkRun walkrun(TRunContext& rc) {
  return TWalkRun{.store = rc.store,
                  .trees = rc.trees,
                  .depth = rc.control.depth,
                  .files = rc.control.fileindex,
                  .oneslot = oneslot(rc),
                  .alphabetical = alphaorder(rc)};
}

TProfile computeprofile(const TWalkRun& walk, const TReportRun& run, const TRunCounts& counts) {
  TProfile profile;
  // The totals come first because addnodes relies on alllists() to tell which lists a file's
  // tokens belong to.
  addtotals(profile, run, counts);
  // addtofiles fills only the entries that exist, so they are made before the nodes are read. The
  // lower bound of 0 keeps a negative index from turning into a huge size.
  profile.perfile.resize(
      static_cast<std::size_t>(std::max(filecolumns(run.options, run.fileindex), 0)));
  addnodes(profile, walk, run);
  return profile;
}

std::vector<TUnlistedWord> mostfrequentunlisted(const TWalkRun& walk, const TNameSet& names,
                                                std::size_t n) {
  // Ranks a before b when it has more tokens or, at equal counts, comes first in word order. Used
  // as the heap's "less than", it puts the lowest-ranked word at the front.
  const auto morefrequent = [](const TUnlistedWord& a, const TUnlistedWord& b) {
    return a.tokens != b.tokens ? a.tokens > b.tokens : compareword(a.word, b.word) < 0;
  };
  // A heap whose front is the least frequent word kept.
  std::vector<TUnlistedWord> kept;
  // With n at 0 the heap would stay empty and the comparison with its front below would read an
  // element that isn't there.
  if (n == 0) return kept;
  walksection(walk, kNoList, TAccess::kQuiet, [&](const TWordNode& node, int range) {
    if (names.contains(node.word.view())) return;
    TUnlistedWord word{node.word.str(), node.typefreq, range};
    if (kept.size() < n) {
      kept.push_back(std::move(word));
      std::push_heap(kept.begin(), kept.end(), morefrequent);
    } else if (morefrequent(word, kept.front())) {
      // Replaces the lowest-ranked word: pop_heap moves it to the back, where the new word
      // overwrites it and is pushed into place. With n = 2 and counts 5, 9, 7, the 7 displaces the
      // 5. No more than n words are held at a time.
      std::pop_heap(kept.begin(), kept.end(), morefrequent);
      kept.back() = std::move(word);
      std::push_heap(kept.begin(), kept.end(), morefrequent);
    }
  });
  // A heap is only partly ordered, so the kept words still need sorting to come out most frequent
  // first.
  std::sort(kept.begin(), kept.end(), morefrequent);
  return kept;
}

}  // namespace kestrom
