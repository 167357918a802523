// The reports of a run and what their writers share. Each is written from the run's profile and
// from quiet walks over the rows of its list sections, never from the results file. A section is
// walked once for all the reports that want it; rows go to the JSON and CSV files as they come,
// and the HTML report keeps at most a thousand rows a section until it is written.
#include "kestrom/core/report/exports.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>

#include "common/codepage.h"
#include "common/csv_cell.h"
#include "common/encoding.h"
#include "common/file_digest.h"
#include "common/filenames.h"
#include "common/staged_file.h"
#include "common/textfile.h"
#include "common/timestamp.h"
#include "common/word_cutter.h"
#include "kestrom/core/lists/base_file.h"
#include "kestrom/core/lists/base_lists.h"
#include "kestrom/core/lists/list_sets.h"
#include "kestrom/core/report/export_parts.h"
#include "kestrom/core/report/text_rows.h"

namespace kestrom {

namespace exports {

// The parameter has been moved from by the time the file is opened, so the member path_ is what
// openstaged must be given. This relies on the order of declaration in the class: path_ first,
// then place_, which openstaged receives, then out_. Moving out_ above either of them would use a
// member before it is constructed.
TReportFile::TReportFile(std::string path)
    : path_(std::move(path)), out_(common::openstaged(path_, {.dashisstdout = true}, place_)) {}

TReportFile::~TReportFile() {
  // A writer still held here means that commit was not called, as when an exception unwinds
  // through the report.
  if (out_) common::discardstaged(*out_, place_);
}

void TReportFile::put(std::string_view text) { out_->write(text); }

void TReportFile::commit() {
  // Taking the writer out of out_ first tells the destructor that nothing is left to discard. put
  // must not be called after this, since out_ is null from here on.
  auto out = std::move(out_);
  common::commitstaged(*out, place_);
}

std::string fileid(std::size_t f) {
  std::string id = "F";
  id += std::to_string(f + 1);
  return id;
}

std::string nameutf8(const std::string& path) { return common::toutf8(common::shownname(path)); }

double lastpercent(const TCoverage& coverage) {
  return coverage.percent.empty() ? 0.0 : coverage.percent.back();
}

// ---------------------------------------------------------------------------------------------
// What the run was

const char* sortname(const TOptions& options) {
  // When several of the options are set, the first one tested wins: alphabetical before frequency,
  // frequency before range.
  if (options.optsortalpha) return "alpha";
  if (options.optsortfreq) return "freq";
  if (options.optsortrange) return "range";
  return "none";
}

std::vector<std::string> runtexts(const std::vector<std::string>& texts, const TOptions& options,
                                  const TRunControl& control) {
  if (!options.optbatch) return texts;
  // fileindex counts from 1, so 3 picks texts[2]. An index of 0 wraps round to a huge value in the
  // cast, fails the test below and gives an empty list, as an index past the end does.
  const auto at = static_cast<std::size_t>(control.fileindex - 1);
  return at < texts.size() ? std::vector<std::string>{texts[at]} : std::vector<std::string>{};
}

TRunInfo runinfo(const TListSettings& lists, const TOptions& options,
                 std::vector<std::string> texts) {
  TRunInfo info;
  info.date = common::isolocaltime(std::chrono::system_clock::now());
  info.texts = std::move(texts);
  // Without lists there is nothing to find or to digest, so the info goes back with its date and
  // texts and an empty listfiles.
  if (!options.optanybase) return info;
  // The titles of a list set's lists; a folder that is no set, or whose manifest cannot be read
  // (the run has said so), has none.
  std::vector<TListSetFile> titled;
  // The try block is the whole body of the if. On an error titled stays empty, and each numbered
  // list then gets its plain label below.
  if (common::fileexists(lists.progdir + kManifestName)) try {
      titled = readlistset(lists.progdir).lists;
    } catch (const TListSetError&) {
    }
  for (int k = 1; k <= listcount(lists); ++k) {
    if (!listswitchedon(options, k)) continue;
    // A list whose file is not found gets no entry, so the position in listfiles need not match
    // the list's number; readers go by the list field.
    if (auto found = findbasefile(lists, k)) {
      TListFile file{k, *found, common::sha256file(*found), ""};
      // Titles are held from 0 and lists count from 1. With a set of three titled lists and a
      // basefilecount of 5, list 3 takes titled[2] while list 4 falls back to "list 4", as does a
      // list whose title is empty. Supplementary lists keep an empty title, since they are shown
      // by name.
      if (k <= lists.basefilecount)
        file.title = static_cast<std::size_t>(k) <= titled.size() &&
                             !titled[static_cast<std::size_t>(k - 1)].title.empty()
                         ? titled[static_cast<std::size_t>(k - 1)].title
                         : listlabel(k);
      info.listfiles.push_back(std::move(file));
    }
  }
  return info;
}

// ---------------------------------------------------------------------------------------------
// Rows

void TRowSource::walk(const std::vector<int>& lists, const TSectionVisitor& row) const {
  walksections(run_, lists, TAccess::kQuiet, row);
}

void TRowSource::types(const std::function<void(std::string_view word, int list)>& visit) const {
  TNodeKey key;
  // Nodes are numbered from 1 up to and including the count, which is read once before the first
  // visit. A node whose key cannot be peeked is passed over, and a listnum of kFamilyLists or more
  // marks a family.
  for (std::int32_t n = 1, nodes = run_.store.nodecount(); n <= nodes; ++n)
    if (run_.store.peekkey(n, key) && key.listnum < kFamilyLists) visit(key.word, key.listnum);
}

TRow rowof(const TNameSet& names, const TWordNode& node, int range, int files) {
  TRow row;
  row.word = node.word.str();
  row.family = node.listnum >= kFamilyLists;
  // A family of list k is stored under k times kFamilyLists, so 300 becomes list 3 with family
  // set. A type keeps its own number, except that kNoList becomes 0, the value that category and
  // the name test below rely on.
  row.list =
      row.family ? node.listnum / kFamilyLists : (node.listnum == kNoList ? 0 : node.listnum);
  row.name = !row.family && row.list == 0 && names.contains(row.word);
  row.range = range;
  // The tokens come from a different field for each kind. typecount is filled in either case but
  // adds something only for a family, where it differs in meaning from count.
  row.count = row.family ? node.famfreq : node.typefreq;
  row.typecount = node.typefreq;
  row.files.reserve(static_cast<std::size_t>(files));
  // filefreq is indexed from 1 and files from 0, so files[0] is the count for the first text.
  for (int k = 1; k <= files; ++k) row.files.push_back(node.filefreq[k]);
  return row;
}

std::string category(const TProfile& profile, const TRow& row) {
  if (row.list == 0) return row.name ? "names" : "none";
  return row.list > profile.lists ? nameutf8(profile.category(row.list)) : std::to_string(row.list);
}

std::string knownkinds(const TProfile& profile) {
  const bool supplements = !profile.supplements.empty();
  if (profile.namesdetected && supplements) return "names and supplementary lists";
  if (profile.namesdetected) return "names";
  return supplements ? "supplementary lists" : "";
}

// A word of two lists belongs to the first, as loading has it; their messages went to the log
// when the run loaded them.
std::unordered_map<std::string, std::string> headwords(const TSettings& settings,
                                                       const TListSettings& lists,
                                                       const TOptions& options) {
  std::unordered_map<std::string, std::string> heads;
  const common::TMappedEntryLens lens{settings.charclasses, common::kUpper1252.map};
  // Cuts the first word from a line of a list file, under the same character classes as the
  // settings give and mapped to upper case. A run longer than TShortText::kMax is cut short, not
  // refused, and the returned length bounds the buffer.
  auto cut = [&lens](const std::string& line) {
    char word[TShortText::kMax];
    std::size_t pos = 0;
    const std::size_t length = common::cutword<TShortText::kMax, common::TLongRun::kTruncate>(
        lens, line.data(), line.size(), pos, word);
    return std::string(word, length);
  };
  for (int k = 1; k <= listcount(lists); ++k) {
    if (!options.optanybase || !listswitchedon(options, k)) continue;
    const auto path = findbasefile(lists, k);
    if (!path) continue;
    // The head starts empty for each file, so members that come before any headword are dropped
    // and none can attach to the last family of the file before.
    std::string head;
    for (const std::string& line : common::readtext(*path).lines) {
      const TLineKind kind = linekind(line);
      // head is replaced even when the line yields no word; the members that follow are then
      // skipped instead of joining the previous family. emplace leaves an existing entry alone,
      // which is how the first list keeps a word. A headword already taken by an earlier list
      // still becomes the head of its own new members.
      if (kind == TLineKind::kHeadword) {
        head = cut(line);
        if (!head.empty()) heads.emplace(head, head);
      } else if (kind == TLineKind::kMember && !head.empty()) {
        if (std::string word = cut(line); !word.empty()) heads.emplace(word, head);
      }
    }
  }
  return heads;
}

std::string csvfield(std::string_view text) { return common::csvcell(text); }

bool csvmark(const std::string& path) {
  // Tested before the file system is asked, because "-" means standard output here and not a file
  // of that name.
  if (path == "-") return false;
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // A path that does not exist yet, or whose status cannot be read, is treated as a file about to
  // be created and gets the mark. Only something that exists and is not a regular file goes
  // without.
  return error || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

std::string csvline(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) line += ',';
    line += csvfield(fields[k]);
  }
  return line + "\r\n";
}

// ---------------------------------------------------------------------------------------------

namespace {

// The reports of one run, from its profile and a read-only view of the run: the profile writer's
// hook is handed the run, and this is where the writers' parts of it are taken.
void writeexports(TRunContext& rc, const TPress& press, const TProfile& profile,
                  const TExportNames& names) {
  const TReportRun run = reportrun(rc, press.lists);
  // The HTML report keeps references to run and rows and uses them as late as write, so both are
  // declared before it and outlive it.
  const TRowSource rows(walkrun(rc));
  TRunInfo info = runinfo(press.lists, rc.options, runtexts(press.texts, rc.options, rc.control));
  // Filled in the order of info.texts, so that textfiles[k] belongs to texts[k].
  for (const std::string& text : info.texts) {
    rc.control.intake.whole(text);
    info.textfiles.push_back(rc.control.intake.textpath(text));
  }
  const int files = filecolumns(rc.options, rc.control);
  std::unique_ptr<TJsonReport> jsonreport;
  std::unique_ptr<TCsvReport> csvreport;
  std::unique_ptr<THtmlReport> htmlreport;
  // An empty name means that the report is not wanted, and its pointer stays null; the tests below
  // depend on that. The JSON and CSV reports open their staging files here, so an exception during
  // the walks discards both.
  if (!names.json.empty())
    jsonreport =
        std::make_unique<TJsonReport>(exportname(rc, press, names.json), run, profile, info);
  if (!names.csv.empty())
    csvreport = std::make_unique<TCsvReport>(exportname(rc, press, names.csv), run, profile, files);
  if (!names.html.empty())
    htmlreport = std::make_unique<THtmlReport>(exportname(rc, press, names.html), run, rows);

  // One walk over the types and one over the families give every report its rows: the JSON
  // report those of the results file's sections, the CSV report every type, the HTML report
  // both, up to its limit. The types in no list are always walked, for the names among them.
  const std::vector<int> listed = listsections(press.lists, rc.options);
  auto inresults = [&listed](int list) {
    return std::find(listed.begin(), listed.end(), list) != listed.end();
  };
  // These pointers stay good while more sections are added, because the report holds each section
  // through a unique_ptr. The map serves only to find a section by its list; the order in the
  // report comes from the calls to section.
  std::map<int, THtmlSection*> htmlsections;
  std::vector<int> types;
  // A CSV report widens the walk to every list switched on, even those the results file leaves
  // out. Rows of such lists must therefore be filtered again for the other reports.
  for (int k = 1; k <= profile.alllists(); ++k)
    if (rc.options.optanybase && listswitchedon(rc.options, k) && (csvreport || inresults(k)))
      types.push_back(k);
  types.push_back(kNoList);
  std::vector<int> families;
  // Family sections are numbered from kFamilyLists up, so this keeps only them. They come from the
  // results' sections alone, as the CSV report takes no families.
  for (int list : listed)
    if (list >= kFamilyLists) families.push_back(list);
  THtmlSection* htmlnames = nullptr;
  if (htmlreport) {
    // The words in no list open the report's lists, then the names found, then the sections in
    // the results' order.
    htmlsections[kNoList] = &htmlreport->section(kNoList);
    if (profile.namesdetected) htmlnames = &htmlreport->section(THtmlSection::kNames);
    for (int list : listed)
      if (list != kNoList) htmlsections[list] = &htmlreport->section(list);
  }
  std::vector<TRow> propernouns;
  // Types go first, then families, which is also the order of the arrays in the JSON document. The
  // family walk is skipped when it has no sections or when only the CSV report would be there to
  // ignore its rows; the JSON document then has no "families" array.
  for (const auto* lists : {&types, &families}) {
    const bool typewalk = lists == &types;
    if (!typewalk && lists->empty()) continue;
    if (!typewalk && !jsonreport && !htmlreport) continue;
    if (jsonreport) jsonreport->startarray(typewalk ? "types" : "families");
    rows.walk(*lists, [&](int list, const TWordNode& node, int range) {
      const TRow row = rowof(run.names, node, range, files);
      // Each report applies its own filter: JSON takes the results' sections, CSV each type
      // walked, and HTML the lists that have a section. A word in no list may thus reach the HTML
      // and CSV reports while the JSON types leave it out.
      if (jsonreport && inresults(list)) jsonreport->add(row);
      if (csvreport && typewalk) csvreport->add(row);
      if (auto html = htmlsections.find(list); html != htmlsections.end()) html->second->add(row);
      if (row.name) {
        // The names turn up in the middle of the types, while that array is still open in the
        // file, so they are kept in memory until both walks are done. The HTML report holds its
        // rows in sections and can take them at once.
        if (jsonreport) propernouns.push_back(row);
        if (htmlnames) htmlnames->add(row);
      }
    });
  }
  // Sections are finished once all the rows are in, and before the report is written from them.
  for (auto& [list, section] : htmlsections) section->finish();
  if (htmlnames) htmlnames->finish();
  if (jsonreport) {
    // Written even when no name was found, giving an empty array, as long as names were looked
    // for.
    if (profile.namesdetected) jsonreport->addnames(propernouns, run.names);
    jsonreport->commit();
  }
  // The reports are completed one after another and not as a group: if this one fails, a JSON
  // report already committed stays in place.
  if (csvreport) csvreport->commit();
  if (htmlreport) htmlreport->write(profile, info);
}

}  // namespace

}  // namespace exports

std::string listcolour(int k) {
  // Okabe and Ito's palette for the first lists; vermilion stays for words in no list, and lists
  // beyond the seventh alternate between two greys.
  static constexpr std::array<const char*, 7> kLists = {"#0072b2", "#56b4e9", "#009e73", "#e69f00",
                                                        "#cc79a7", "#f0e442", "#000000"};
  if (k <= 0) return "#d55e00";
  // Lists count from 1 and the palette from 0: list 1 gets #0072b2 and list 7 gets #000000. Past
  // the palette, list 8 is the lighter grey and list 9 the darker.
  if (k <= static_cast<int>(kLists.size())) return kLists[static_cast<std::size_t>(k - 1)];
  return k % 2 == 0 ? "#999999" : "#5f5f5f";
}

std::string knowncolour() { return "#eadfc4"; }
std::string knownhatch() { return "#8a7650"; }

std::string htmlbeside(const std::string& resultsname) {
  return common::changeextension(resultsname, ".html");
}

std::string exportname(const TRunContext& rc, const TPress& press, const std::string& name) {
  if (!rc.options.optbatch) return name;
  const std::vector<std::string> texts = exports::runtexts(press.texts, rc.options, rc.control);
  // With no text at this run's index there is nothing to add to the name, so it is used as given.
  if (texts.empty()) return name;
  return batchexportname(name, texts.front());
}

// The paths that one text of a batch gives rise to. The overview is not among them, because it
// gathers the rows of all the runs in one file.
std::vector<std::string> batchexportnames(const TExportNames& names, const std::string& text) {
  std::vector<std::string> paths;
  for (const std::string* name : {&names.html, &names.json, &names.csv})
    if (!name->empty()) paths.push_back(batchexportname(*name, text));
  return paths;
}

std::string batchexportname(const std::string& name, const std::string& text) {
  std::string stem = common::namepart(text);
  // A dot in first place belongs to the name and starts no extension, so .notes is kept whole. The
  // same rule holds for the report's name below, where a name without an extension simply gets the
  // stem at its end.
  if (const std::size_t dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0)
    stem.erase(dot);
  const std::string folder = common::folderpart(name);
  std::string file = common::namepart(name);
  const std::size_t dot = file.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return folder + file + "_" + stem;
  return folder + file.substr(0, dot) + "_" + stem + file.substr(dot);
}

TProfileWriter exportwriter(const TExportNames& names) {
  if (!names.any()) return {};
  // The names are captured by value, so the writer does not depend on the caller's object staying
  // alive.
  return [names](TRunContext& rc, const TPress& press, const TProfile& profile) {
    exports::writeexports(rc, press, profile, names);
  };
}

// The columns come from the first run; a batch's runs share their lists.
struct TOverview::TState {
  bool started = false;
  TTextTable table;
  std::vector<TTextRow> rows;
};

TOverview::TOverview(std::string path)
    : path_(std::move(path)), state_(std::make_shared<TState>()) {}

TProfileWriter TOverview::writer() {
  // The lambda shares the state and does not hold this, so the writer stays usable apart from the
  // TOverview it came from, and the rows it gathers are the ones that text and write read.
  return [state = state_](TRunContext& rc, const TPress& press, const TProfile& profile) {
    if (!state->started) {
      state->table = texttable(profile);
      state->started = true;
    }
    // A batch run adds the one row of its text, and a run over combined texts adds a row for each,
    // so rows pile up in the order of the runs.
    for (auto& row : textrows(profile, exports::runtexts(press.texts, rc.options, rc.control)))
      state->rows.push_back(std::move(row));
  };
}

bool TOverview::empty() const { return state_->rows.empty(); }

std::string TOverview::text(bool mark) const {
  std::string text(mark ? exports::kUtf8Mark : "");
  text += exports::csvline(overviewheader(state_->table));
  for (const TTextRow& row : state_->rows)
    text += exports::csvline(overviewfields(state_->table, row));
  return text;
}

void TOverview::write() const {
  exports::TReportFile file(path_);
  file.put(text(exports::csvmark(path_)));
  file.commit();
}

std::string checkexports(const TExportNames& names, const std::vector<std::string>& inputs) {
  std::string problems;
  int tostdout = 0;
  for (const std::string* name : {&names.html, &names.json, &names.csv, &names.overview}) {
    if (name->empty()) continue;
    if (*name == "-") {
      // Compared with 2 exactly, so that a third report sent to standard output does not repeat
      // the message.
      if (++tostdout == 2) problems += "cannot write two reports to standard output (-)\n";
      continue;
    }
    // A report must not replace a text that the run reads. Comparing the names catches the plain
    // case, and samefile the same file reached by another path.
    if (std::any_of(inputs.begin(), inputs.end(), [name](const std::string& input) {
          return input == *name || common::samefile(input, *name);
        })) {
      problems += "cannot write " + common::shownname(*name) + ": it is one of the texts\n";
      continue;
    }
    std::string folder = common::folderpart(*name);
    // The report is staged beside its target, so what matters is whether a file can be created in
    // that folder, and creating one is the direct test. A name without a folder is tried in the
    // current one. mkstemp overwrites the X's in place, after which probe holds the name to
    // unlink.
    std::string probe = (folder.empty() ? "./" : folder) + ".kestrom-probe-XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
      problems += "cannot write " + common::shownname(*name) + ": " + std::strerror(errno) + "\n";
      continue;
    }
    close(fd);
    unlink(probe.c_str());
    // The probe looks only at the folder and succeeds even when the name itself is taken by a
    // directory, which a file cannot replace; hence the separate test.
    if (std::filesystem::is_directory(*name))
      problems += "cannot write " + common::shownname(*name) + ": Is a directory\n";
  }
  // Each message ends in a newline, and the last is dropped for the caller. An empty result means
  // that no problem was found, and pop_back must not be called on it.
  if (!problems.empty()) problems.pop_back();
  return problems;
}

}  // namespace kestrom
