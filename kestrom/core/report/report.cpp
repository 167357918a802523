// The results report.
#include "kestrom/core/report/report.h"

#include <cerrno>
#include <cstdio>

#include "common/aligned_number.h"
#include "common/codepage.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/memory_in_use.h"
#include "common/textfile.h"
#include "common/work_folder.h"
#include "kestrom/core/context/progress.h"
#include "kestrom/core/lists/base_lists.h"
#include "kestrom/core/report/list_writers.h"

namespace kestrom {

using common::rightaligned;

namespace {

// Builds the text report section by section and puts the finished results file in its place.
// writeresults drives the work: the summary and the tables of ranges go straight to the results
// file, while writelists puts its headings into a temporary file that copystaging later appends,
// so the lists come after the tables. Time and statistics follow, and commitresults ends the
// sequence. openresultsfile must have run before, because it sets the writer and the staging place
// in TRunFiles that commitresults or discardresults takes out again.
constexpr const char* kNumberWords[] = {"one", "two",   "three", "four", "five",
                                        "six", "seven", "eight", "nine", "ten"};

// k must be at least 1, as it is the list number less one that picks the word: 1 reads entry 0, 10
// reads entry 9, and 11 comes out as the digits "11".
std::string numberword(int k) { return k <= 10 ? kNumberWords[k - 1] : std::to_string(k); }

std::string capitalized(int k) {
  std::string word = numberword(k);
  // Only a spelled-out word may be shifted to upper case; the first digit of "11" would turn into
  // control character 17.
  if (k <= 10) word[0] = static_cast<char>(word[0] - 'a' + 'A');
  return word;
}

std::string uppercaseword(int k) {
  std::string word = numberword(k);
  // The range test lets the digits of numbers above ten pass unchanged.
  for (char& c : word) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return word;
}

// The width is a minimum and counts the point and both decimals: 1.5 in width 12 gives eight
// blanks and "1.50".
std::string fixed2(double value, int width) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.2f", width, value);
  return buf;
}

bool listwritten(const TOptions& options, int k) { return listswitchedon(options, k); }

// The text is taken by value, so the conversion in place leaves the caller's name as it was.
std::string uppercased(std::string text) {
  common::uppercase1252(text);
  return text;
}

}  // namespace

void writesummary(const TProfile& profile, common::TextWriter& out) {
  const std::int64_t totaltokens = profile.totaltokens;
  const std::int64_t totaltypes = profile.totaltypes;
  for (int k = 1; k <= profile.alllists(); ++k) {
    const TListProfile& list = profile.perlist[static_cast<std::size_t>(k)];
    // List numbers run on from the numbered lists into the supplementary ones: with 3 lists and 2
    // supplements, 1 to 3 are spelled out, and 4 and 5 take their category's name.
    const std::string label = k <= profile.lists ? numberword(k) : profile.category(k);
    out.writeline(padright(label, 23) + rightaligned(list.tokens, 8) + "/" +
                  writepercent(list.tokens, totaltokens) + std::string(8, ' ') +
                  rightaligned(list.types, 8) + "/" + writepercent(list.types, totaltypes) +
                  std::string(8, ' ') + rightaligned(list.families, 8));
  }
  // Words in no list have no family count, so question marks fill that column.
  out.writeline(padright("not in the lists", 23) + rightaligned(profile.othertokens, 8) + "/" +
                writepercent(profile.othertokens, totaltokens) + std::string(8, ' ') +
                rightaligned(profile.othertypes, 8) + "/" +
                writepercent(profile.othertypes, totaltypes) + std::string(10, ' ') + "?????");
  out.endline();
  // The 13 blanks replace the slash, the 4 places of the percentage and the 8 blanks after it,
  // which keeps the totals under the counts of the rows above.
  out.writeline(padright("Total", 23) + rightaligned(totaltokens, 8) + std::string(13, ' ') +
                rightaligned(totaltypes, 8) + std::string(13, ' ') +
                rightaligned(profile.totalfams, 8));
  out.endline();
  out.endline();
  out.endline();
}

namespace {

// The sizes themselves are sent through writeprogress to the log; out is given only the closing
// blank line.
void writelistsizes(const TListSettings& lists, TProgressLog& log, common::TextWriter& out,
                    const TProfile& profile) {
  writeprogress(log, TMessageKind::kProgress, "", "", 0);
  for (int k = 1; k <= profile.alllists(); ++k) {
    const TListProfile& list = profile.perlist[static_cast<std::size_t>(k)];
    const std::string file =
        "Number of " + (k <= profile.lists
                            ? "BASEWRD" + std::to_string(k) + ".txt"
                            : common::shownname(supplementpath(lists, k).substr(
                                  common::folderpart(supplementpath(lists, k)).size())));
    writeprogress(log, TMessageKind::kProgress,
                  file + " types: " + std::to_string(list.entries) + "  " + file +
                      " families: " + std::to_string(list.headwords),
                  "", 0);
  }
  out.endline();
}

// The types of each list need both optanybase and optforms, the families need optanybase alone,
// and the types in no list depend on optothers only.
void writelists(TRunContext& rc, const TListSettings& lists) {
  common::TextWriter& temp = *rc.files.tempfile;
  const TSectionWriter writer = sectionwriter(rc);
  const bool forms = rc.options.optforms;
  if (rc.options.optanybase && forms) {
    for (int k = 1; k <= listcount(lists); ++k) {
      if (!listwritten(rc.options, k)) continue;
      temp.writeline(issupplement(lists, k)
                         ? "Types Found In Supplementary List " + listname(lists, k)
                         : "Types Found In Base List " + capitalized(k));
      writetypesection(writer, k);
    }
  }
  if (rc.options.optanybase) {
    temp.endline();
    temp.writeline("LIST OF FAMILY GROUPS");
    temp.endline();
    for (int k = 1; k <= listcount(lists); ++k) {
      if (!listwritten(rc.options, k)) continue;
      // The heading is padded to 30 and written without a line end, so the line is still open when
      // writefamsection is called.
      temp.write(padright(issupplement(lists, k) ? uppercased(listname(lists, k)) + " FAMILIES"
                                                 : "BASE " + uppercaseword(k) + " FAMILIES",
                          30));
      // A family section is asked for by the list number times 100, so list 3 passes 300, while
      // writetypesection takes the plain number.
      writefamsection(writer, 100 * k);
    }
  }
  if (rc.options.optothers) {
    temp.endline();
    temp.writeline("Types Not Found In Any List");
    writetypesection(writer, kNoList);
    temp.endline();
  }
}

void writeranges(common::TextWriter& out, const TRunControl& control, const char* title,
                 const TRangeTable& byrange) {
  out.writeline(title);
  out.endline();
  // The index is the number of input files a word occurs in, so it starts at 1, and the bound
  // keeps it within kMaxCombinedFiles however many files the run read.
  for (int r = 1, last = std::min(control.fileindex, kMaxCombinedFiles); r <= last; ++r) {
    // Empty ranges get no row: counts of 40, 0 and 7 give rows for 1 and 3 files only.
    if (byrange[static_cast<std::size_t>(r)] == 0) continue;
    out.writeline(rightaligned(byrange[static_cast<std::size_t>(r)], 6) + "\tWords appear in " +
                  rightaligned(r, 2) + " input files");
  }
  out.endline();
}

void copystaging(TRunFiles& files) {
  // The file is read back by name below, so it is closed first; nothing more can be added to the
  // lists after this.
  files.tempfile->close();
  common::LineReader staged(common::workpath(kTempFileName), common::LineRule::kLfOrCrLf,
                            common::Decoding::kInner);
  std::string_view line;
  while (staged.next(line)) files.resultsfile->writeline(line);
}

// elapsed is a divisor here and must not be 0; writeresults raises it to at least 1.
void writestatistics(TRunContext& rc, const TProfile& profile, std::int64_t elapsed) {
  common::TextWriter& out = *rc.files.resultsfile;
  auto row = [&out](const char* label, const std::string& value, const char* unit = "") {
    out.writeline(padright(label, 38) + value + unit);
  };
  auto count = [](std::int64_t value) { return rightaligned(value, 12); };
  row("Number of cache nodes read: ", count(rc.store.cachereads()));
  row("Number of cache nodes written: ", count(rc.store.cachewrites()));
  row("Number of disk nodes read: ", count(rc.store.diskreads()));
  row("Number of disk nodes written: ", count(rc.store.diskwrites()));
  // Whole-number division drops the fraction: 1000 nodes in 3 seconds show as 333.
  row("Number of nodes per second, ",
      count((rc.store.diskreads() + rc.store.diskwrites()) / elapsed));
  row("Total Number of words, ", count(profile.totaltokens));
  row("Number of words per second, ", count(profile.totaltokens / elapsed));
  row("Number of unique words in tree, ", count(rc.counts.newtypes));
  row("Number of unique words per second, ", count(rc.counts.newtypes / elapsed));
  row("Memory used, ", fixed2(static_cast<double>(common::memoryinuse()) / 1048576.0, 12), " MB");
  row("Size of node, ", count(sizeof(TWordNode)), " bytes");
  // This is an estimate, one node for each new type, and not a measurement like the line for
  // memory used.
  row("Memory used by nodes, ",
      fixed2(static_cast<double>(rc.counts.newtypes) * sizeof(TWordNode) / 1048576.0, 12), " MB");
}

}  // namespace

std::string writepercent(std::int64_t a, std::int64_t b) {
  const std::string shown = shownpercent(a, b);
  // The length is tested first because 4 less a longer length would wrap round to a huge unsigned
  // count of blanks.
  return shown.size() < 4 ? std::string(4 - shown.size(), ' ') + shown : shown;
}

// Each unit is taken off before the next smaller one is tried: 90061 leaves 3661 after 1 day, 61
// after 1 hour and 1 after 1 minute.
void formatseconds(std::int64_t s, std::string& text) {
  text += std::to_string(s) + " Seconds";
  if (s <= 60) return;
  text += " or ";
  if (s > 86400) {
    const std::int64_t d = s / 86400;
    text += std::to_string(d) + " Days ";
    s -= d * 86400;
  }
  if (s > 3600) {
    const std::int64_t h = s / 3600;
    text += std::to_string(h) + (h > 1 ? " Hours " : " Hour ");
    s -= h * 3600;
  }
  if (s > 60) {
    const std::int64_t m = s / 60;
    text += std::to_string(m) + (m > 1 ? " Minutes " : " Minute ");
    s -= m * 60;
  }
  text += std::to_string(s) + " Seconds ";
}

void writeresultshead(common::TextWriter& out) {
  out.endline();
  out.endline();
  // The 9 letters, 16 blanks and "TOKENS" put the first slash after 31 characters, where
  // writesummary has it with 23 + 8.
  out.writeline("WORD LIST" + std::string(16, ' ') + "TOKENS/%" + std::string(13, ' ') + "TYPES/%" +
                std::string(13, ' ') + "FAMILIES");
  out.endline();
}

void writeresults(TRunContext& rc, const TListSettings& lists, const TProfile& profile) {
  common::TextWriter& out = *rc.files.resultsfile;
  writesummary(profile, out);
  writelistsizes(lists, rc.log, out, profile);

  // The lists must be complete in the temporary file before copystaging closes and copies it.
  writelists(rc, lists);
  if (rc.options.optothers || rc.options.optforms)
    writeranges(out, rc.control, "Table of Ranges: Types", profile.typesbyrange);
  writeranges(out, rc.control, "Table of Ranges: Families", profile.famsbyrange);
  out.endline();
  copystaging(rc.files);

  std::int64_t elapsed = clockseconds() - rc.control.starttime;
  // A run shorter than a second counts as one, so that the rates can be divided by it.
  if (elapsed < 1) elapsed = 1;
  out.endline();
  std::string time = "time taken was : ";
  formatseconds(elapsed, time);
  writeprogress(rc.log, TMessageKind::kProgress, time, "", 0);
  out.endline();
  writestatistics(rc, profile, elapsed);

  writeprogress(rc.log, TMessageKind::kProgress, "", "", 1);
  writeprogress(rc.log, TMessageKind::kProgress, "...Finished", "", 0);
  // Committing comes last, so the results appear under their name only when every section is
  // written.
  commitresults(rc.settings, rc.files);
}

void openresultsfile(const TSettings& settings, TRunFiles& files, common::TEncoding encoding) {
  files.resultsfile = common::openstaged(
      settings.resultsname, {.encoding = encoding, .dashisstdout = true}, files.resultsplace);
}

void commitresults(const TSettings& settings, TRunFiles& files) {
  // The writer leaves files before anything can fail, so a second call, or discardresults after a
  // failed commit, finds none and does nothing.
  auto file = std::move(files.resultsfile);
  if (!file) return;
  const common::TStagingPlace place = std::exchange(files.resultsplace, {});
  common::commitstaged(*file, place);
  // A run without a results file wrote it nowhere.
  if (place.target != "/dev/null") files.written.push_back(settings.resultsname);
}

void discardresults(TRunFiles& files) {
  auto file = std::move(files.resultsfile);
  const common::TStagingPlace place = std::exchange(files.resultsplace, {});
  // An empty staging path means that there is no staging file to delete.
  if (file && !place.staging.empty()) common::discardstaged(*file, place);
}

}  // namespace kestrom
