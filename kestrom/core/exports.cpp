// The HTML, JSON and CSV reports of a run. Each is written from the run's profile and from quiet
// walks over the rows of its list sections, never from the results file. A section is walked
// once for all the reports that want it; rows go to the JSON and CSV files as they come, and the
// HTML report keeps at most kHtmlRows rows a section until it is written.
#include "kestrom/core/exports.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "common/codepage.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "common/word_cutter.h"
#include "kestrom/core/base_file.h"
#include "kestrom/core/base_lists.h"
#include "kestrom/core/version.h"

namespace kestrom {

namespace {

using json = nlohmann::ordered_json;

// Factor that marks a section of families: number 300 stands for the families of list 3, while
// plain 3 stands for its types. Dividing by it gives the list back.
constexpr int kFamilyLists = 100;
// The part of each text the HTML report shows coloured, in bytes of its lines.
constexpr std::size_t kTextCut = 200 * 1024;
// Rows an HTML section shows; the JSON and CSV files hold them all.
constexpr std::size_t kHtmlRows = 1000;

// ---------------------------------------------------------------------------------------------
// Output

// A report written to path + ".part" and renamed over path once complete; a report given up
// (an exception, a run that stops) removes its part file and leaves path as it was.
class TReportFile {
 public:
  // A throw from the constructor leaves no object, so the destructor does not run, and a file that
  // could not be opened needs no cleaning up.
  explicit TReportFile(std::string path) : path_(std::move(path)), part_(path_ + ".part") {
    file_ = std::fopen(part_.c_str(), "wb");
    if (!file_) throw common::IoError(part_, errno);
    // A 64 KB buffer, since rows arrive as many small strings.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  }
  // A null file_ means that commit has taken over, whether it succeeded or failed; otherwise the
  // report was given up and its part file goes.
  ~TReportFile() {
    if (!file_) return;
    std::fclose(file_);
    std::remove(part_.c_str());
  }
  TReportFile(const TReportFile&) = delete;
  TReportFile& operator=(const TReportFile&) = delete;

  // A short write throws, and as the exception unwinds the owner, the destructor removes the part
  // file. Empty text is passed over without a call.
  void put(std::string_view text) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
      throw common::IoError(part_, errno);
  }
  void commit() {
    // The handle is taken out of the member before anything can fail, so a throw below does not
    // make the destructor close the same file twice.
    std::FILE* file = file_;
    file_ = nullptr;
    // The data is flushed and synced before the rename, so that a crash cannot leave the final
    // name on a file whose content never reached the disk. fsync is skipped when the flush failed.
    const bool written = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    // Saved because the fclose that follows may change errno, and the first failure is the one
    // worth reporting.
    const int error = errno;
    // fclose stands first in the condition so that it runs even when the flush or the sync has
    // failed; otherwise the handle would leak.
    if (std::fclose(file) != 0 || !written) {
      std::remove(part_.c_str());
      throw common::IoError(part_, written ? errno : error);
    }
    // Replaces an existing report in one step, so a reader sees either the old file or the
    // complete new one.
    if (std::rename(part_.c_str(), path_.c_str()) != 0) {
      const int renameerror = errno;
      std::remove(part_.c_str());
      throw common::IoError(path_, renameerror);
    }
  }

 private:
  std::string path_;
  std::string part_;
  std::FILE* file_ = nullptr;
};

// A file name as a report shows it: valid UTF-8 whatever bytes the name holds.
std::string nameutf8(const std::string& path) { return common::toutf8(common::shownname(path)); }

// Compact output on one line. Bytes that are not valid UTF-8 are replaced, where the library's
// default would throw and lose the report.
std::string dumped(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Four decimals, so 33.333333 becomes 33.3333 and the reports do not carry long floating-point
// tails.
double rounded(double value) { return std::round(value * 10000.0) / 10000.0; }

// Share of a in b as a percentage: 1 of 3 gives 33.3333. A total of zero, as for an empty text,
// gives 0 instead of a division by zero.
double percent(std::int64_t a, std::int64_t b) {
  return b == 0 ? 0.0 : rounded(static_cast<double>(a) * 100.0 / static_cast<double>(b));
}

// A reach of 0 means that no number of lists gets to the share, which JSON tells as null so that
// it cannot be read as a list number.
json reachjson(int k) { return k == 0 ? json(nullptr) : json(k); }

// ---------------------------------------------------------------------------------------------
// What the run was

struct TListFile {
  int list = 0;
  std::string path;
  // Empty when the file could not be opened for hashing.
  std::string sha256;
};

// Gathered once for each writing of the reports, so that the JSON and the HTML report carry the
// same time, texts and options.
struct TRunInfo {
  std::string date;
  std::vector<std::string> texts;  // F1 ... Fn
  std::vector<TListFile> listfiles;
  // Kept as a JSON value because the JSON report prints it whole; the HTML report picks out the
  // fields it shows.
  json options;
};

std::string localtimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string text = buf;
  // strftime writes the zone without a colon, and the colon goes in front of the last two digits.
  // The length test keeps the subtraction from wrapping if the buffer came back empty.
  if (text.size() >= 5) text.insert(text.size() - 2, ":");  // +0100 -> +01:00
  return text;
}

// Hashes the file as it is on disk, in 64 KB pieces, so the size of a list does not matter. A file
// that does not open gives an empty string.
std::string sha256of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  sha256_ctx ctx;
  sha256_init(&ctx);
  std::array<char, 1 << 16> buf;
  // The last read usually falls short and sets the stream's fail state, yet its bytes still count;
  // without the gcount test the tail of the file would be left out of the hash.
  while (in.read(buf.data(), buf.size()) || in.gcount() > 0)
    sha256_update(&ctx, static_cast<std::size_t>(in.gcount()),
                  reinterpret_cast<const std::uint8_t*>(buf.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, SHA256_DIGEST_SIZE, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  // High half of the byte first, then the low half: 175 gives "af".
  for (std::uint8_t byte : digest) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

// The first option found set wins, so the name is definite even if more than one were on.
const char* sortname(const TRunContext& rc) {
  if (rc.options.optsortalpha) return "alpha";
  if (rc.options.optsortfreq) return "freq";
  if (rc.options.optsortrange) return "range";
  return "none";
}

// The texts of the run of rc: all of them, or the one of this batch run.
std::vector<std::string> runtexts(const TRunContext& rc) {
  std::vector<std::string> lines = rc.screen.inputlines();
  if (!rc.options.optbatch) return lines;
  // fileindex counts from 1. A value of 0 becomes a huge unsigned number, fails the bounds test
  // and gives an empty list.
  const auto at = static_cast<std::size_t>(rc.control.fileindex - 1);
  return at < lines.size() ? std::vector<std::string>{lines[at]} : std::vector<std::string>{};
}

TRunInfo runinfo(const TRunContext& rc) {
  TRunInfo info;
  info.date = localtimestamp();
  info.texts = runtexts(rc);
  json off = json::array();
  for (int k = 1; k <= rc.settings.basefilecount; ++k) {
    // A list switched off goes into "lists_off" and gets no file entry. One that is on but has no
    // file on disk appears in neither place.
    if (!rc.options.optanybase || !listswitchedon(rc, k)) {
      off.push_back(k);
      continue;
    }
    if (auto found = findbasefile(rc, k)) info.listfiles.push_back({k, *found, sha256of(*found)});
  }
  info.options = {{"lists", rc.settings.basefilecount},
                  {"lists_off", off},
                  {"forms", rc.options.optforms},
                  {"others", rc.options.optothers},
                  {"write_numbers", rc.options.optwritenumbers},
                  {"sort", sortname(rc)},
                  {"batch", rc.options.optbatch},
                  {"stop_list", rc.options.optstoplist && rc.settings.stopwords
                                    ? json{{"words", rc.settings.stopwords->size()}}
                                    : json(nullptr)},
                  {"update", rc.options.optupdate},
                  {"mark_texts", rc.options.optmarktexts}};
  return info;
}

// ---------------------------------------------------------------------------------------------
// Rows

struct TRow {
  std::string word;  // Windows-1252, upper case
  int list = 0;      // 1..lists, 0 for no list
  bool family = false;
  int range = 0;
  std::int32_t count = 0;      // tokens of the type, or of the family
  // In a family row this is the headword's own count, while count holds the whole family's.
  std::int32_t typecount = 0;  // a family's TYFREQ
  std::vector<std::int32_t> files;
};

// Copies a node into a form the three reports share. Section number 300 becomes family true and
// list 3; kNoList becomes list 0.
TRow rowof(const TWordNode& node, int range, int files) {
  TRow row;
  row.word = node.word.str();
  row.family = node.listnum >= kFamilyLists;
  row.list = row.family ? node.listnum / kFamilyLists
                        : (node.listnum == kNoList ? 0 : node.listnum);
  row.range = range;
  row.count = row.family ? node.famfreq : node.typefreq;
  row.typecount = node.typefreq;
  row.files.reserve(static_cast<std::size_t>(files));
  // filefreq is counted from 1 and row.files from 0, so the figure for F1 lies at index 0.
  for (int k = 1; k <= files; ++k) row.files.push_back(node.filefreq[k]);
  return row;
}

// The headword of each word of the lists switched on, read quietly from the base word files:
// their messages went to the log when the run loaded them. A word of two lists belongs to the
// first, as loading has it.
std::unordered_map<std::string, std::string> headwords(const TRunContext& rc) {
  // Filled with emplace alone, which leaves an existing key as it is; that is what gives a word of
  // two lists to the first.
  std::unordered_map<std::string, std::string> heads;
  const common::TMappedEntryLens lens{rc.settings.charclasses, common::kUpper1252.map};
  // Takes the first word of a line, upper-cased by the lens. An overlong word is truncated to kMax
  // characters, so an entry still yields a single key.
  auto cut = [&lens](const std::string& line) {
    char word[TShortText::kMax];
    std::size_t pos = 0;
    const std::size_t length = common::cutword<TShortText::kMax, common::TLongRun::kTruncate>(
        lens, line.data(), line.size(), pos, word);
    return std::string(word, length);
  };
  for (int k = 1; k <= rc.settings.basefilecount; ++k) {
    if (!rc.options.optanybase || !listswitchedon(rc, k)) continue;
    const auto path = findbasefile(rc, k);
    if (!path) continue;
    // Starts empty for each list, so a member line standing before any headword cannot join the
    // last family of the list before.
    std::string head;
    for (const std::string& line : common::readtext(*path).lines) {
      const TLineKind kind = linekind(line);
      if (kind == TLineKind::kHeadword) {
        // If a headword line yields no word, head becomes empty and the members under it are
        // passed over rather than given to the previous family.
        head = cut(line);
        // A headword is its own family, so its row in the CSV file has a filled family column as
        // well.
        if (!head.empty()) heads.emplace(head, head);
      } else if (kind == TLineKind::kMember && !head.empty()) {
        if (std::string word = cut(line); !word.empty()) heads.emplace(word, head);
      }
    }
  }
  return heads;
}

// ---------------------------------------------------------------------------------------------
// CSV

std::string csvfield(std::string_view text) {
  // A field without comma, quote or line break goes out as it is. Otherwise it is put in quotes
  // and inner quotes are doubled: a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// One line per type, written as it comes. The headword table is loaded when the report is built,
// since a type's row does not carry its family.
class TCsvReport {
 public:
  TCsvReport(const std::string& path, const TRunContext& rc, int files)
      : file_(path), heads_(headwords(rc)) {
    // UTF-8 with its mark, so that spreadsheets read the accented letters right.
    std::string header = "\xEF\xBB\xBFword,list,family,range,count";
    // One column per text, named F1 onwards as in the other reports; rowof must be given the same
    // number of files for the rows to fit the header.
    for (int k = 1; k <= files; ++k) header += ",F" + std::to_string(k);
    file_.put(header + "\r\n");
  }
  // A type CATS of list 1 under the headword CAT, found in two texts 3 and 2 times, gives
  // CATS,1,CAT,2,5,3,2.
  void add(const TRow& row) {
    std::string line = csvfield(common::toutf8(row.word));
    line += ',';
    line += std::to_string(row.list);
    line += ',';
    // Words in no list, and listed words without an entry in the table, leave the field empty; the
    // comma after it is still written, so the columns keep their places.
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
  void commit() { file_.commit(); }

 private:
  TReportFile file_;
  std::unordered_map<std::string, std::string> heads_;
};

// ---------------------------------------------------------------------------------------------
// JSON

json summaryjson(const TProfile& profile) {
  // The cumulative figures come from runcoverage, and the HTML summary asks the same function, so
  // the two reports agree.
  const TCoverage coverage = runcoverage(profile);
  json lists = json::array();
  for (int k = 1; k <= profile.lists; ++k) {
    // perlist is indexed by the list number itself, whereas coverage.percent starts at 0: list 1
    // is perlist[1] and percent[0].
    const TListProfile& list = profile.perlist[static_cast<std::size_t>(k)];
    lists.push_back({{"list", k},
                     {"tokens", list.tokens},
                     {"tokens_percent", percent(list.tokens, profile.totaltokens)},
                     {"cumulative_percent", rounded(coverage.percent[static_cast<std::size_t>(k - 1)])},
                     {"types", list.types},
                     {"types_percent", percent(list.types, profile.totaltypes)},
                     {"families", list.families}});
  }
  return {{"lists", lists},
          {"not_in_lists",
           {{"tokens", profile.othertokens},
            {"tokens_percent", percent(profile.othertokens, profile.totaltokens)},
            {"types", profile.othertypes},
            {"types_percent", percent(profile.othertypes, profile.totaltypes)}}},
          {"total",
           {{"tokens", profile.totaltokens},
            {"types", profile.totaltypes},
            {"families", profile.totalfams}}},
          {"reach95", reachjson(coverage.reach95)},
          {"reach98", reachjson(coverage.reach98)}};
}

json filesjson(const TProfile& profile, const TRunInfo& info) {
  json files = json::array();
  // f counts from 0 and the id from 1. A profile with more files than known names gives the extra
  // ones an empty path instead of reading past the end.
  for (std::size_t f = 0; f < profile.perfile.size(); ++f) {
    const TFileProfile& file = profile.perfile[f];
    const TCoverage coverage = filecoverage(profile, f);
    json tokens = json::array();
    json cumulative = json::array();
    for (int k = 1; k <= profile.lists; ++k) {
      tokens.push_back(file.listtokens[static_cast<std::size_t>(k)]);
      cumulative.push_back(rounded(coverage.percent[static_cast<std::size_t>(k - 1)]));
    }
    files.push_back({{"id", "F" + std::to_string(f + 1)},
                     {"path", f < info.texts.size() ? nameutf8(info.texts[f]) : ""},
                     {"tokens", file.tokens},
                     {"types", file.types},
                     {"list_tokens", tokens},
                     {"not_in_lists_tokens", file.othertokens},
                     {"cumulative_percent", cumulative},
                     {"reach95", reachjson(coverage.reach95)},
                     {"reach98", reachjson(coverage.reach98)}});
  }
  return files;
}

json listsjson(const TProfile& profile, const TRunInfo& info) {
  json lists = json::array();
  // Goes over the files found, not over the list numbers, so lists that are off or missing have no
  // entry. "families" is here the headword count of the list, not the families met in the texts.
  for (const TListFile& file : info.listfiles) {
    const TListProfile& list = profile.perlist[static_cast<std::size_t>(file.list)];
    lists.push_back({{"list", file.list},
                     {"path", nameutf8(file.path)},
                     {"sha256", file.sha256},
                     {"families", list.headwords},
                     {"entries", list.entries}});
  }
  return lists;
}

// Ranges that no word has are left out. With three texts, five types in one of them and two in all
// three, the result is {"1":5,"3":2}. The bound also stops at the end of the table.
json rangesjson(const TRangeTable& table, int files) {
  json ranges = json::object();
  for (int r = 1; r <= std::min(files, kMaxCombinedFiles); ++r)
    if (table[static_cast<std::size_t>(r)] > 0)
      ranges[std::to_string(r)] = table[static_cast<std::size_t>(r)];
  return ranges;
}

// A report written in a stream: the constructor writes the head, startarray opens an array, add
// fills it and commit closes it. Rows are never gathered, so memory does not grow with the
// vocabulary.
class TJsonReport {
 public:
  TJsonReport(const std::string& path, const TProfile& profile, const TRunInfo& info,
              int fileindex)
      : file_(path) {
    const json head = {{"program", "kestrom"},
                       {"version", kVersion},
                       {"date", info.date},
                       {"options", info.options},
                       {"files", filesjson(profile, info)},
                       {"lists", listsjson(profile, info)},
                       {"summary", summaryjson(profile)},
                       {"ranges",
                        {{"types", rangesjson(profile.typesbyrange, fileindex)},
                         {"families", rangesjson(profile.famsbyrange, fileindex)}}}};
    std::string text = dumped(head);
    // Cutting the brace off the finished head leaves the object open. The comma put after it needs
    // an array to follow, which writeexports provides by starting "types" before any row.
    text.pop_back();  // the closing brace: the rows follow
    file_.put(text + ",");
  }
  // Opens the array of types or of families; the other one, if open, is closed.
  void startarray(const char* name) {
    // The old array is closed only from the second call on. Resetting the row count then lets the
    // first row of the new array go without a comma.
    file_.put(std::string(arrays_++ > 0 ? "\n]," : "") + "\n\"" + name + "\":[");
    rows_ = 0;
  }
  void add(const TRow& row) {
    // The separator is written before a row, not after it, because a row cannot know whether it is
    // the last.
    std::string text = rows_++ > 0 ? ",\n" : "\n";
    text += row.family ? "{\"headword\":" : "{\"word\":";
    appendstring(text, common::toutf8(row.word));
    text += ",\"list\":" + std::to_string(row.list) + ",\"range\":" + std::to_string(row.range);
    // A family gives two counts, its headword's and its own total; a type gives one.
    if (row.family)
      text += ",\"type_count\":" + std::to_string(row.typecount) +
              ",\"family_count\":" + std::to_string(row.count);
    else
      text += ",\"count\":" + std::to_string(row.count);
    text += ",\"files\":[";
    for (std::size_t k = 0; k < row.files.size(); ++k) {
      if (k > 0) text += ',';
      text += std::to_string(row.files[k]);
    }
    text += "]}";
    file_.put(text);
  }
  void commit() {
    // Closes the array still open and then the object that the constructor left without its brace.
    file_.put(arrays_ > 0 ? "\n]}\n" : "}\n");
    file_.commit();
  }

 private:
  // A row is a handful of numbers and one string: written by hand, with the library's own
  // escaping of the string, it costs a fraction of building a value per row.
  static void appendstring(std::string& out, const std::string& utf8) {
    // Dumping a JSON string gives it with its quotes and with invalid bytes replaced, ready to be
    // appended.
    out += dumped(json(utf8));
  }

  TReportFile file_;
  int arrays_ = 0;
  std::size_t rows_ = 0;
};

// ---------------------------------------------------------------------------------------------
// HTML

std::string htmlescape(std::string_view text) {
  // A single pass over the input, so the & of an entity just added is not escaped again: "a<b"
  // becomes a&lt;b.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A line the scanner passes over: empty, or a comment, once blanks and control characters are
// trimmed.
bool unscanned(std::string_view line) {
  while (!line.empty() && static_cast<unsigned char>(line.front()) <= 32) line.remove_prefix(1);
  // The view is the function's own copy, so trimming it leaves the caller's line untouched.
  return line.empty() || line.front() == '#';
}

// Windows-1252 text as escaped UTF-8.
std::string html1252(std::string_view text) { return htmlescape(common::toutf8(text)); }

std::string fixed(double value, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

// Reads the two hex digits at positions 1, 3 and 5 of a "#rrggbb" colour: "#0072b2" with 0.4 gives
// rgba(0,114,178,0.40). Another notation would not parse.
std::string tint(const std::string& colour, double alpha) {
  const auto channel = [&colour](int at) { return std::stoi(colour.substr(at, 2), nullptr, 16); };
  return "rgba(" + std::to_string(channel(1)) + "," + std::to_string(channel(3)) + "," +
         std::to_string(channel(5)) + "," + fixed(alpha, 2) + ")";
}

std::string listlabel(int k) { return k == 0 ? "not in the lists" : "list " + std::to_string(k); }

// The rows an HTML section shows: the first kHtmlRows in the run's order, or the kHtmlRows most
// frequent for the words in no list.
struct THtmlSection {
  // The section number, with families still in their multiplied form; writesections takes it
  // apart.
  int list = 0;
  bool byfrequency = false;
  // Counts the rows that are not kept as well; the difference from rows.size() tells the reader
  // how many are missing.
  std::size_t total = 0;
  std::vector<TRow> rows;

  // Ties are broken by the word, so rows of equal count come out in the same order on each run and
  // the choice at the limit is definite.
  static bool morefrequent(const TRow& a, const TRow& b) {
    return a.count != b.count ? a.count > b.count : compareword(a.word, b.word) < 0;
  }
  void add(const TRow& row) {
    ++total;
    // In the run's own order the first rows are the ones to show, so later ones are merely
    // counted.
    if (!byfrequency) {
      if (rows.size() < kHtmlRows) rows.push_back(row);
      return;
    }
    // A heap whose front is the least frequent row kept.
    if (rows.size() < kHtmlRows) {
      // With morefrequent as the heap's order, the standard algorithms put the row that would sort
      // last at the front, ready to be compared and thrown out.
      rows.push_back(row);
      std::push_heap(rows.begin(), rows.end(), morefrequent);
    } else if (morefrequent(row, rows.front())) {
      // pop_heap moves the weakest row to the back, where the new one takes its place. With a full
      // heap whose front has count 2, a row of count 5 gets in and a row of count 1 does not.
      std::pop_heap(rows.begin(), rows.end(), morefrequent);
      rows.back() = row;
      std::push_heap(rows.begin(), rows.end(), morefrequent);
    }
  }
  void finish() {
    // A heap is only partly ordered, so it has to be sorted before it is shown. Rows kept in the
    // run's order are left alone.
    if (byfrequency) std::sort(rows.begin(), rows.end(), morefrequent);
  }
};

// Collects while the sections are walked and writes at the end. writeexports asks for sections
// first, adds rows through the references, finishes them and then calls write.
class THtmlReport {
 public:
  THtmlReport(std::string path, TRunContext& rc) : path_(std::move(path)), rc_(rc) {}

  // Each section lives in its own allocation, so the reference stays good while the vector grows;
  // writeexports holds such pointers through the whole walk.
  THtmlSection& section(int list) {
    sections_.push_back(std::make_unique<THtmlSection>());
    THtmlSection& s = *sections_.back();
    s.list = list;
    s.byfrequency = list == kNoList;
    return s;
  }

  void write(const TProfile& profile, const TRunInfo& info) {
    // Opened only now, as the rows were held in memory; a failure in any of the parts below
    // unwinds this object and removes the part file.
    TReportFile file(path_);
    file.put(head());
    file.put(header(profile, info));
    file.put(summary(profile));
    file.put(chart(profile, info));
    writesections(file, profile);
    writetexts(file, info);
    file.put("</body>\n</html>\n");
    file.commit();
  }

 private:
  std::string head() const {
    std::string css =
        "body{font:15px/1.45 system-ui,-apple-system,'Segoe UI',Roboto,'DejaVu Sans',sans-serif;"
        "color:#1b1b1b;max-width:1100px;margin:24px auto;padding:0 16px}"
        "h1{font-size:1.6em;margin:0 0 .2em}h2{font-size:1.25em;margin:1.6em 0 .5em;"
        "border-bottom:1px solid #ccc}table{border-collapse:collapse;margin:.4em 0}"
        "th,td{padding:2px 10px;border-bottom:1px solid #e4e4e4;text-align:right}"
        "th:first-child,td:first-child{text-align:left}th{background:#f3f3f3}"
        ".meta td,.meta th{text-align:left}.sw{display:inline-block;width:.9em;height:.9em;"
        "vertical-align:-1px;margin-right:4px;border:1px solid #555}"
        "details{margin:.4em 0}summary{cursor:pointer;font-weight:600}"
        ".text{white-space:pre-wrap;border:1px solid #ddd;padding:10px;background:#fff;"
        "font:15px/1.7 Georgia,'DejaVu Serif',serif}.cut{color:#555;font-style:italic}"
        ".legend span{margin-right:14px;white-space:nowrap}.reach{font-size:1.05em}"
        ".w0{font-weight:700;text-decoration:underline;text-decoration-color:#d55e00}"
        "@media print{details{display:block}details>*{display:block}body{margin:0}}";
    // The words of list 1, most of any text, are underlined only, so the others stand out.
    css += ".w1{border-bottom:2px solid " + listcolour(1) + "}";
    // Gives a class to 0, the words in no list, and to the lists the run uses, up to
    // kMaxBaseLists. writetexts applies the same limit when it picks a class, so no word gets one
    // without a style.
    for (int k = 0; k <= std::min(rc_.settings.basefilecount, kMaxBaseLists); ++k)
      if (k != 1)
        css += ".w" + std::to_string(k) + "{background:" + tint(listcolour(k), k == 0 ? 0.45 : 0.4) +
               "}";
    css += ".ws{color:#777}";
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>kestrom report</title>\n<style>" +
           css + "</style>\n</head>\n<body>\n";
  }

  std::string header(const TProfile& profile, const TRunInfo& info) const {
    std::string html = "<h1>Vocabulary profile</h1>\n<p>" + htmlescape(info.date) +
                       " &middot; kestrom " + kVersion + "</p>\n<h2>Input files</h2>\n"
                       "<table class=\"meta\"><tr><th>File</th><th>Name</th><th>Tokens</th>"
                       "<th>Types</th></tr>\n";
    for (std::size_t f = 0; f < profile.perfile.size(); ++f) {
      const TFileProfile& file = profile.perfile[f];
      html += "<tr><td>F" + std::to_string(f + 1) + "</td><td>" +
              htmlescape(f < info.texts.size() ? nameutf8(info.texts[f]) : "") + "</td><td>" +
              std::to_string(file.tokens) + "</td><td>" + std::to_string(file.types) +
              "</td></tr>\n";
    }
    html += "</table>\n<h2>Base word files</h2>\n";
    // The profile may have been made with no list at all, and a table of bare headings would say
    // less than this line.
    if (info.listfiles.empty()) {
      html += "<p>None used.</p>\n";
    } else {
      html += "<table class=\"meta\"><tr><th>List</th><th>File</th><th>Families</th>"
              "<th>Entries</th><th>SHA-256</th></tr>\n";
      for (const TListFile& file : info.listfiles) {
        const TListProfile& list = profile.perlist[static_cast<std::size_t>(file.list)];
        html += "<tr><td><span class=\"sw\" style=\"background:" + listcolour(file.list) +
                "\"></span>" + std::to_string(file.list) + "</td><td>" +
                htmlescape(nameutf8(file.path)) + "</td><td>" + std::to_string(list.headwords) +
                "</td><td>" + std::to_string(list.entries) + "</td><td><code>" + file.sha256 +
                "</code></td></tr>\n";
      }
      html += "</table>\n";
    }
    // Taken from the gathered options so that this page and the JSON report cannot disagree on the
    // lists that were off.
    const json& o = info.options;
    std::string off;
    for (const json& k : o["lists_off"]) off += (off.empty() ? "" : ", ") + k.dump();
    html += "<h2>Options</h2>\n<table class=\"meta\">";
    // Only the value is escaped; the names passed in are literals of this function and contain no
    // markup.
    auto option = [&html](const std::string& name, const std::string& value) {
      html += "<tr><th>" + name + "</th><td>" + htmlescape(value) + "</td></tr>";
    };
    option("Number of base word files", std::to_string(rc_.settings.basefilecount));
    option("Lists switched off", off.empty() ? "none" : off);
    option("Forms", rc_.options.optforms ? "yes" : "no");
    option("Stop list", rc_.options.optstoplist && rc_.settings.stopwords
                            ? std::to_string(rc_.settings.stopwords->size()) + " words"
                            : "none");
    option("Sort order", o["sort"].get<std::string>());
    option("Batch", rc_.options.optbatch ? "yes" : "no");
    html += "</table>\n";
    return html;
  }

  std::string summary(const TProfile& profile) const {
    const TCoverage coverage = runcoverage(profile);
    std::string html =
        "<h2 id=\"summary\">Summary</h2>\n<table><tr><th>Word list</th><th>Tokens</th><th>%</th>"
        "<th>Cumulative %</th><th>Types</th><th>%</th><th>Families</th></tr>\n";
    for (int k = 1; k <= profile.lists; ++k) {
      const TListProfile& list = profile.perlist[static_cast<std::size_t>(k)];
      html += "<tr><td><span class=\"sw\" style=\"background:" + listcolour(k) + "\"></span>" +
              listlabel(k) + "</td><td>" + std::to_string(list.tokens) + "</td><td>" +
              fixed(percent(list.tokens, profile.totaltokens), 1) + "</td><td>" +
              fixed(coverage.percent[static_cast<std::size_t>(k - 1)], 1) + "</td><td>" +
              std::to_string(list.types) + "</td><td>" +
              fixed(percent(list.types, profile.totaltypes), 1) + "</td><td>" +
              std::to_string(list.families) + "</td></tr>\n";
    }
    // The cumulative cell stays empty: this share lies outside the lists and adds nothing to their
    // coverage.
    html += "<tr><td><span class=\"sw\" style=\"background:" + listcolour(0) +
            "\"></span>not in the lists</td><td>" + std::to_string(profile.othertokens) +
            "</td><td>" + fixed(percent(profile.othertokens, profile.totaltokens), 1) +
            "</td><td></td><td>" + std::to_string(profile.othertypes) + "</td><td>" +
            fixed(percent(profile.othertypes, profile.totaltypes), 1) + "</td><td></td></tr>\n";
    html += "<tr><th>Total</th><th>" + std::to_string(profile.totaltokens) + "</th><th></th>"
            "<th></th><th>" + std::to_string(profile.totaltypes) + "</th><th></th><th>" +
            std::to_string(profile.totalfams) + "</th></tr>\n</table>\n";
    // Puts a reach into words. With k at 4 it reads "reached with lists 1 to 4", while 0 means
    // that the lists together fall short of the share.
    auto reach = [](int k, const char* share) {
      return std::string("<p class=\"reach\">") + share + " of the running words: " +
             (k == 0 ? std::string("<strong>not reached</strong> with all lists")
                     : "reached with lists 1 to <strong>" + std::to_string(k) + "</strong>") +
             ".</p>\n";
    };
    return html + reach(coverage.reach95, "95 %") + reach(coverage.reach98, "98 %") +
           "<p>Stop words are left out of every figure.</p>\n";
  }

  std::string chart(const TProfile& profile, const TRunInfo& info) const {
    // Pixels: names take the first 150, the bars run from there for 640, and each takes 34 of
    // height with its gap. The space on top holds the labels of the two share lines.
    constexpr int kLabel = 150, kBar = 640, kHeight = 24, kGap = 10, kTop = 24;
    std::vector<std::pair<std::string, std::vector<std::int64_t>>> bars;  // lists 1..n, then 0
    for (std::size_t f = 0; f < profile.perfile.size(); ++f) {
      std::vector<std::int64_t> tokens;
      for (int k = 1; k <= profile.lists; ++k)
        tokens.push_back(profile.perfile[f].listtokens[static_cast<std::size_t>(k)]);
      // The words in no list come last, and the drawing loop relies on that position to give the
      // segment its colour.
      tokens.push_back(profile.perfile[f].othertokens);
      std::string label = "F" + std::to_string(f + 1);
      if (f < info.texts.size()) label += " " + nameutf8(common::namepart(info.texts[f]));
      bars.emplace_back(label, tokens);
    }
    std::vector<std::int64_t> run;
    for (int k = 1; k <= profile.lists; ++k)
      run.push_back(profile.perlist[static_cast<std::size_t>(k)].tokens);
    run.push_back(profile.othertokens);
    // The whole run comes after the texts; being the last bar is also what makes its label bold.
    bars.emplace_back("All texts", run);

    // Two texts give three bars and a height of 24 + 3 * 34 + 8 = 134.
    const int height = kTop + static_cast<int>(bars.size()) * (kHeight + kGap) + 8;
    const int width = kLabel + kBar + 20;
    std::string svg = "<h2 id=\"coverage\">Coverage</h2>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(width) + "\" height=\"" + std::to_string(height) +
                      "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) +
                      "\" role=\"img\" aria-label=\"Share of the running words by list\" "
                      "font-family=\"sans-serif\" font-size=\"12\">\n";
    for (std::size_t b = 0; b < bars.size(); ++b) {
      const auto& [label, tokens] = bars[b];
      const int y = kTop + static_cast<int>(b) * (kHeight + kGap);
      // The total is summed from the segments themselves, so that they fill the bar exactly.
      std::int64_t total = 0;
      for (std::int64_t t : tokens) total += t;
      std::string shown = label.size() > 22 ? label.substr(0, 21) + "\xE2\x80\xA6" : label;
      svg += "<text x=\"0\" y=\"" + std::to_string(y + kHeight / 2 + 4) + "\"" +
             (b + 1 == bars.size() ? " font-weight=\"bold\"" : "") + ">" + htmlescape(shown) +
             "</text>\n";
      // The pale bar is drawn first and the segments over it, so a text without counted tokens
      // still shows an empty bar.
      svg += "<rect x=\"" + std::to_string(kLabel) + "\" y=\"" + std::to_string(y) +
             "\" width=\"" + std::to_string(kBar) + "\" height=\"" + std::to_string(kHeight) +
             "\" fill=\"#f3f3f3\"/>\n";
      double x = kLabel;
      // The test on total is part of the loop condition and keeps the division below from meeting
      // zero.
      for (std::size_t s = 0; s < tokens.size() && total > 0; ++s) {
        // Widths are shares of the 640 pixels: 80 of 320 tokens take 160.
        const double w = static_cast<double>(tokens[s]) * kBar / static_cast<double>(total);
        if (w <= 0) continue;
        // The last segment stands for no list and the others for their index plus one: with three
        // lists, segments 0 to 3 are lists 1, 2, 3 and 0.
        const int list = s + 1 == tokens.size() ? 0 : static_cast<int>(s) + 1;
        svg += "<rect x=\"" + fixed(x, 2) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               fixed(w, 2) + "\" height=\"" + std::to_string(kHeight) + "\" fill=\"" +
               listcolour(list) + "\"><title>" + htmlescape(label) + ", " + listlabel(list) +
               ": " + std::to_string(tokens[s]) + " tokens, " +
               fixed(percent(tokens[s], total), 1) + " %</title></rect>\n";
        x += w;
      }
    }
    for (const auto& [share, dash] : {std::pair{95, "4 3"}, std::pair{98, "1 2"}}) {
      // The marks lie at 150 + 608 = 758 and at 150 + 627.2 = 777.2, on the scale the bars use.
      const double x = kLabel + kBar * share / 100.0;
      svg += "<line x1=\"" + fixed(x, 2) + "\" y1=\"" + std::to_string(kTop - 6) + "\" x2=\"" +
             fixed(x, 2) + "\" y2=\"" + std::to_string(height - 6) +
             "\" stroke=\"#222\" stroke-width=\"1.5\" stroke-dasharray=\"" + dash + "\"/>\n";
      // The marks are less than 20 pixels apart, so the label of the first ends at its line and
      // that of the second starts there; centred labels would overlap.
      svg += "<text x=\"" + fixed(x, 2) + "\" y=\"" + std::to_string(kTop - 10) +
             "\" text-anchor=\"" + (share == 95 ? "end" : "start") + "\">" +
             std::to_string(share) + " %</text>\n";
    }
    svg += "</svg>\n<p class=\"legend\">";
    for (int k = 1; k <= profile.lists; ++k)
      svg += "<span><span class=\"sw\" style=\"background:" + listcolour(k) + "\"></span>" +
             listlabel(k) + "</span> ";
    svg += "<span><span class=\"sw\" style=\"background:" + listcolour(0) +
           "\"></span>not in the lists</span></p>\n";
    return svg;
  }

  void writesections(TReportFile& file, const TProfile& profile) const {
    const int files = static_cast<int>(profile.perfile.size());
    file.put("<h2 id=\"lists\">Word lists</h2>\n");
    // Two passes put the words in no list first and keep the others in the order they were asked
    // for.
    std::vector<const THtmlSection*> ordered;
    for (const auto& s : sections_)
      if (s->list == kNoList) ordered.push_back(s.get());
    for (const auto& s : sections_)
      if (s->list != kNoList) ordered.push_back(s.get());
    for (const THtmlSection* s : ordered) {
      const bool family = s->list >= kFamilyLists;
      // Undoes the section coding, so 300 and 3 both get the name and colour of list 3, while
      // family keeps them apart in the title.
      const int list = family ? s->list / kFamilyLists : (s->list == kNoList ? 0 : s->list);
      std::string html;
      std::string title = list == 0 ? "Words in no list, most frequent first"
                                    : (family ? "Families of list " : "Types of list ") +
                                          std::to_string(list);
      html += "<details" + std::string(list == 0 ? " open" : "") + "><summary>" +
              "<span class=\"sw\" style=\"background:" + listcolour(list) + "\"></span>" +
              title + " (" + std::to_string(s->total) + ")</summary>\n<table><tr><th>" +
              (family ? "Headword" : "Word") + "</th><th>Range</th><th>Count</th>";
      if (family) html += "<th>Type count</th>";
      for (int k = 1; k <= files; ++k) html += "<th>F" + std::to_string(k) + "</th>";
      html += "</tr>\n";
      for (const TRow& row : s->rows) {
        html += "<tr><td>" + html1252(row.word) + "</td><td>" + std::to_string(row.range) +
                "</td><td>" + std::to_string(row.count) + "</td>";
        if (family) html += "<td>" + std::to_string(row.typecount) + "</td>";
        for (std::int32_t n : row.files) html += "<td>" + std::to_string(n) + "</td>";
        html += "</tr>\n";
        // Handed over in pieces of about 64 KB, so a wide table with many texts is not built up
        // whole in memory.
        if (html.size() > (1 << 16)) {
          file.put(html);
          html.clear();
        }
      }
      html += "</table>\n";
      // The heading gives the full number of rows, so a table that stops at the limit has to say
      // that it does.
      if (s->total > s->rows.size())
        html += "<p class=\"cut\">" + std::to_string(s->total - s->rows.size()) +
                " more rows are in the results file and the JSON and CSV reports.</p>\n";
      html += "</details>\n";
      file.put(html);
    }
  }

  // Each text with its words coloured by list, up to kTextCut bytes of lines a text.
  void writetexts(TReportFile& file, const TRunInfo& info) {
    // What is kept of one text: its lines as they stand for display, and an upper-cased copy to
    // find the words in.
    struct TLines {
      std::vector<std::string> lines;
      std::string upper;  // the lines upper-cased, one after the other
      bool cut = false;
    };
    std::vector<TLines> texts;
    const common::TMappedTableLens upper(rc_.settings.charclasses, common::kUpper1252.map);
    // Calls visit with the start, length and upper-cased form of each word. An overlong run is
    // split, not truncated, so pos stands right after the piece returned and pos - len is its
    // start.
    auto words = [&upper](std::string_view line, auto visit) {
      std::size_t pos = 0;
      char word[TShortText::kMax];
      // The word lies in a buffer that the next cut overwrites, so visit must not keep the view it
      // is given.
      while (const std::size_t len = common::cutword<TShortText::kMax, common::TLongRun::kSplit>(
                 upper, line.data(), line.size(), pos, word))
        visit(pos - len, len, std::string_view(word, len));
    };
    for (const std::string& path : info.texts) {
      TLines text;
      try {
        common::LineReader reader(path);
        std::string_view line;
        std::size_t bytes = 0;
        while (reader.next(line)) {
          // Tested before the line is added, so a text is cut between lines and stays within the
          // limit. The 1 added further down stands for the line break.
          if (bytes + line.size() > kTextCut) {
            text.cut = true;
            break;
          }
          bytes += line.size() + 1;
          text.lines.emplace_back(line);
          // Comment lines are kept for display, but their words are not looked up, as the run does
          // not count them either.
          if (unscanned(line)) continue;
          for (char c : line) text.upper += static_cast<char>(common::kUpper1252.map[static_cast<std::uint8_t>(c)]);
          // The line break keeps the last word of a line from joining the first word of the next.
          text.upper += '\n';
        }
      } catch (const common::IoError&) {
        // The texts were read for the run and are opened again here. One that has gone since is
        // replaced by a note, and the rest of the report is still written.
        text.lines = {"(the text could not be read again)"};
      }
      // The texts are all in place before any view of them is taken below. A view taken earlier
      // could be left dangling when the vector grows and its short strings move.
      texts.push_back(std::move(text));
    }
    // The distinct words of the texts, as views of their upper-cased lines, sorted, and the list
    // of each, which one pass over the keys of the store gives.
    std::vector<std::string_view> distinct;
    for (const TLines& text : texts)
      words(text.upper, [&distinct, &text](std::size_t start, std::size_t len, std::string_view) {
        // Points into text.upper, which lasts to the end of the function, and not at the word
        // passed in, whose buffer is reused.
        distinct.push_back(std::string_view(text.upper).substr(start, len));
      });
    // The order is needed twice: unique removes only neighbouring duplicates, and find searches by
    // halves.
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    distinct.shrink_to_fit();
    // Runs parallel to distinct. The -1 stays for a word the store does not hold, and such a word
    // is shown plain.
    std::vector<std::int32_t> lists(distinct.size(), -1);
    auto find = [&distinct](std::string_view word) {
      const auto at = std::lower_bound(distinct.begin(), distinct.end(), word);
      // lower_bound gives the place where the word would belong, so it counts as found only if the
      // entry there is equal to it; otherwise the result is -1.
      return at != distinct.end() && *at == word ? at - distinct.begin() : -1;
    };
    // The store may hold a million words and the texts shown a few thousand: a hash of each
    // stored word passes over most of them before any search.
    const std::unordered_set<std::string_view> shown(distinct.begin(), distinct.end());
    TNodeKey key;
    // Nodes are numbered from 1 up to and including nodecount.
    for (std::int32_t n = 1, nodes = rc_.store.nodecount(); n <= nodes; ++n) {
      // Family nodes are passed over because they repeat a headword under a multiplied number,
      // which would overwrite the list of the word itself.
      if (!rc_.store.peekkey(n, key) || key.listnum >= kFamilyLists || !shown.count(key.word))
        continue;
      if (const auto at = find(key.word); at >= 0) lists[static_cast<std::size_t>(at)] = key.listnum;
    }
    std::string html = "<h2 id=\"texts\">Texts</h2>\n<p class=\"legend\">";
    for (int k = 1; k <= std::min(rc_.settings.basefilecount, kMaxBaseLists); ++k)
      html += "<span class=\"w" + std::to_string(k) + "\">" + listlabel(k) + "</span> ";
    html += "<span class=\"w0\">not in the lists</span> <span class=\"ws\">stop word</span></p>\n";
    for (std::size_t f = 0; f < texts.size(); ++f) {
      // A single text is shown unfolded; several start folded, so the page opens as an overview of
      // their names.
      html += "<details" + std::string(texts.size() == 1 ? " open" : "") + "><summary>F" +
              std::to_string(f + 1) + " " + htmlescape(nameutf8(info.texts[f])) +
              "</summary>\n<div class=\"text\">";
      for (const std::string& line : texts[f].lines) {
        if (unscanned(line)) {
          html += html1252(line) + "\n";
          continue;
        }
        // End of the part of the line already written. The gap up to the next word is copied from
        // here, so blanks and punctuation survive.
        std::size_t done = 0;
        // Words are cut from the line as written. Upper-casing changes no lengths, so the
        // positions fit the original letters while the word passed in matches the keys of
        // distinct.
        words(line, [&](std::size_t start, std::size_t len, std::string_view word) {
          html += html1252(std::string_view(line).substr(done, start - done));
          const auto at = find(word);
          const int list = at < 0 ? -1 : lists[static_cast<std::size_t>(at)];
          // Stop words, words in no list and words of lists 1 to kMaxBaseLists get a class;
          // another value, -1 among them, leaves the word without a span.
          const std::string cls = list == kStopList ? "ws"
                                  : list == kNoList ? "w0"
                                  : list >= 1 && list <= kMaxBaseLists
                                      ? "w" + std::to_string(list)
                                      : "";
          const std::string shown = html1252(std::string_view(line).substr(start, len));
          html += cls.empty() ? shown : "<span class=\"" + cls + "\">" + shown + "</span>";
          done = start + len;
        });
        // Writes what follows the last word, or the whole line if it has none.
        html += html1252(std::string_view(line).substr(done)) + "\n";
        if (html.size() > (1 << 16)) {
          file.put(html);
          html.clear();
        }
      }
      html += "</div>\n";
      if (texts[f].cut)
        html += "<p class=\"cut\">The text is cut here, after " + std::to_string(kTextCut / 1024) +
                " KB.</p>\n";
      html += "</details>\n";
      file.put(html);
      html.clear();
    }
    // After at least one text this is empty and put does nothing; for a run without texts it still
    // holds the heading and the legend.
    file.put(html);
  }

  std::string path_;
  TRunContext& rc_;
  std::vector<std::unique_ptr<THtmlSection>> sections_;
};

// ---------------------------------------------------------------------------------------------

void writeexports(TRunContext& rc, const TProfile& profile, const TExportNames& names) {
  const TRunInfo info = runinfo(rc);
  const int files = filecolumns(rc);
  // Owned here, so that an exception during the walks destroys the open reports and with them
  // their part files.
  std::unique_ptr<TJsonReport> jsonreport;
  std::unique_ptr<TCsvReport> csvreport;
  std::unique_ptr<THtmlReport> htmlreport;
  if (!names.json.empty())
    jsonreport = std::make_unique<TJsonReport>(exportname(rc, names.json), profile, info,
                                               rc.control.fileindex);
  // Building this report reads the base word files again for the headwords, before any row
  // arrives.
  if (!names.csv.empty()) csvreport = std::make_unique<TCsvReport>(exportname(rc, names.csv), rc, files);
  if (!names.html.empty()) htmlreport = std::make_unique<THtmlReport>(exportname(rc, names.html), rc);

  // One walk over the types and one over the families give every report its rows: the JSON
  // report those of the results file's sections, the CSV report every type, the HTML report
  // both, up to its limit.
  const std::vector<int> listed = listsections(rc);
  // The CSV report can widen the walk beyond the sections of the results file, and this tells
  // which rows the JSON report may take.
  auto inresults = [&listed](int list) {
    return std::find(listed.begin(), listed.end(), list) != listed.end();
  };
  std::map<int, THtmlSection*> htmlsections;
  std::vector<int> types;
  // With a CSV report, each list that is switched on is walked; without one, only those the
  // results file shows.
  for (int k = 1; k <= profile.lists; ++k)
    if (rc.options.optanybase && listswitchedon(rc, k) && (csvreport || inresults(k)))
      types.push_back(k);
  // Walked in any case, since the CSV and HTML reports want these words even when the results file
  // leaves them out. It also means that the types walk never lacks a list.
  types.push_back(kNoList);
  std::vector<int> families;
  for (int list : listed)
    if (list >= kFamilyLists) families.push_back(list);
  if (htmlreport) {
    // The words in no list open the report's lists, then the sections in the results' order.
    htmlsections[kNoList] = &htmlreport->section(kNoList);
    // kNoList is skipped here because its section exists already; asking again would add a second,
    // empty one to the page.
    for (int list : listed)
      if (list != kNoList) htmlsections[list] = &htmlreport->section(list);
  }
  // Types come before families, which fixes the order of the two arrays in the JSON file.
  for (const auto* lists : {&types, &families}) {
    const bool typewalk = lists == &types;
    // With no family sections the JSON report has no "families" array at all, not an empty one.
    if (!typewalk && lists->empty()) continue;
    // The CSV report holds types only, so for it alone the walk over the families would be wasted.
    if (!typewalk && !jsonreport && !htmlreport) continue;
    if (jsonreport) jsonreport->startarray(typewalk ? "types" : "families");
    // The row is built once and offered to each report, and each takes it under its own condition.
    walksections(rc, *lists, TAccess::kQuiet, [&](int list, const TWordNode& node, int range) {
      const TRow row = rowof(node, range, files);
      if (jsonreport && inresults(list)) jsonreport->add(row);
      if (csvreport && typewalk) csvreport->add(row);
      if (auto html = htmlsections.find(list); html != htmlsections.end()) html->second->add(row);
    });
  }
  // Must come before the HTML report is written, as a section chosen by frequency is still a heap
  // until then.
  for (auto& [list, section] : htmlsections) section->finish();
  // Reports are put in place one after another once the walks are over. If a later one fails,
  // those committed before it stay.
  if (jsonreport) jsonreport->commit();
  if (csvreport) csvreport->commit();
  if (htmlreport) htmlreport->write(profile, info);
}

}  // namespace

std::string listcolour(int k) {
  // Okabe and Ito's palette for the first lists; vermilion stays for words in no list, and lists
  // beyond the seventh alternate between two greys.
  static constexpr std::array<const char*, 7> kLists = {
      "#0072b2", "#56b4e9", "#009e73", "#e69f00", "#cc79a7", "#f0e442", "#000000"};
  // Zero and below stand for no list, which is how the summary and the chart ask for this colour.
  if (k <= 0) return "#d55e00";
  if (k <= static_cast<int>(kLists.size())) return kLists[static_cast<std::size_t>(k - 1)];
  // List 8 gets the lighter grey and list 9 the darker, so neighbouring lists can still be told
  // apart.
  return k % 2 == 0 ? "#999999" : "#5f5f5f";
}

std::string htmlbeside(const std::string& resultsname) {
  return common::changeextension(resultsname, ".html");
}

// In a batch the text's name is worked into the report's, so that one text's report does not
// replace another's: "out/report.json" for "essay.txt" becomes "out/report_essay.json".
std::string exportname(const TRunContext& rc, const std::string& name) {
  if (!rc.options.optbatch) return name;
  const std::vector<std::string> texts = runtexts(rc);
  if (texts.empty()) return name;
  std::string stem = common::namepart(texts.front());
  // A dot in first place is part of the name and not an extension, so ".notes" keeps its whole
  // name.
  if (const std::size_t dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0)
    stem.erase(dot);
  const std::string folder = common::folderpart(name);
  std::string file = common::namepart(name);
  const std::size_t dot = file.find_last_of('.');
  // A report name without an extension gets the text's name at its end: "report" becomes
  // "report_essay".
  if (dot == std::string::npos || dot == 0) return folder + file + "_" + stem;
  return folder + file.substr(0, dot) + "_" + stem + file.substr(dot);
}

TProfileWriter exportwriter(const TExportNames& names) {
  // An empty function tells the caller that there is nothing to write.
  if (!names.any()) return {};
  // The names are captured by copy, because the function is called after the caller's own may have
  // gone.
  return [names](TRunContext& rc, const TProfile& profile) { writeexports(rc, profile, names); };
}

// Tries the report names before the run, so that a long profile is not lost to a name that cannot
// be written. Returns one line per problem, or an empty string if none was found.
std::string checkexports(const TExportNames& names, const std::vector<std::string>& inputs) {
  std::string problems;
  for (const std::string* name : {&names.html, &names.json, &names.csv}) {
    if (name->empty()) continue;
    // Equal strings are settled without touching the disk; samefile then catches one file named in
    // two ways. Writing the report would replace the text being profiled.
    if (std::any_of(inputs.begin(), inputs.end(), [name](const std::string& input) {
          return input == *name || common::samefile(input, *name);
        })) {
      problems += "cannot write " + common::shownname(*name) + ": it is one of the texts\n";
      continue;
    }
    std::string folder = common::folderpart(*name);
    // A report is first made as a new file beside its target, so what counts is whether the folder
    // takes new files. A name without a folder is tried in the current one.
    std::string probe = (folder.empty() ? "./" : folder) + ".kestrom-probe-XXXXXX";
    // mkstemp fills in the X characters in place and creates the file, which makes this a real
    // attempt to write and keeps it from hitting an existing file.
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
      problems += "cannot write " + common::shownname(*name) + ": " + std::strerror(errno) + "\n";
      continue;
    }
    close(fd);
    unlink(probe.c_str());
    // The probe succeeds beside a directory too, but the final rename over it would fail after all
    // the work was done.
    if (std::filesystem::is_directory(*name))
      problems += "cannot write " + common::shownname(*name) + ": Is a directory\n";
  }
  // Each problem ends with a line break, and the last one is dropped because the caller prints the
  // text as a message.
  if (!problems.empty()) problems.pop_back();
  return problems;
}

}  // namespace kestrom
