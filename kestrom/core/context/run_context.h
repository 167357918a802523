// TRunContext: the one program-wide state of the profiler, in named parts: settings, the options
// snapshot of a run, run control, the node store and its tree roots, the counters, the files and
// the progress log. TPress: one press as its runs read it, a value beside the context.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/charclasses.h"
#include "common/documents/text_intake.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/folder_commit.h"
#include "common/staged_file.h"
#include "common/textfile.h"
#include "kestrom/core/context/progress.h"
#include "kestrom/core/context/screen.h"
#include "kestrom/core/store/name_evidence.h"
#include "kestrom/core/store/node_store.h"
#include "kestrom/core/store/tree_context.h"

namespace kestrom {

constexpr int kMaxCombinedFiles = 32;

struct TRunContext;
struct TPress;
struct TProfile;
// A further writer of a run's results, called with the press and the profile while the store
// still holds the run's nodes.
using TProfileWriter =
    std::function<void(TRunContext& rc, const TPress& press, const TProfile& profile)>;

// A report a front end writes beside the results: its kind as messages name it ("JSON report"),
// its path ("-" for standard output), and whether each run of a batch writes its own, named after
// its text (batchexportname), or the press writes one (the overview).
struct TReportName {
  std::string kind;
  std::string path;
  bool perrun = true;
};

// Every check box a run reads, frozen when the run starts, so a click during a run changes nothing.
struct TOptions {
  bool optbase1 = false, optbase2 = false, optbase3 = false, optanybase = false;
  bool optothers = false, optwritenumbers = false, optmarktexts = false, optoverwrite = false;
  bool optupdate = false, optzerobase = false;
  bool optforms = false, optbatch = false, optstoplist = false;
  bool optsortalpha = false, optsortfreq = false, optsortrange = false;
};

// Where the lists of a press are and what its runs count as known: the base word files' folder,
// how many numbered lists it has, the supplementary lists after them and the names found.
struct TListSettings {
  std::string progdir;  // ends in "/"
  int basefilecount = 3;
  // Supplementary lists (names, marginal words, abbreviations, the user's own), in the base word
  // file format or one word a line: lists basefilecount + 1 on, each a category named after its
  // file. Their words count as known, never in a numbered list's row.
  std::vector<std::string> supplements;
  // Whether the types in no list whose every occurrence is capitalised are taken as proper nouns.
  bool detectnames = true;
  // The class file of the list set the lists are ("" when none): it cuts the words unless the
  // working folder classdir (ending in "/", "" for none) holds a class file of its own. Without
  // it the class file is looked for in progdir.
  std::string setclasses;
  std::string classdir;
};

// Where the class file of a run comes from: the folder's own (the start-up or working folder),
// the list set's, or none (the built-in table).
enum class TClassSource { kNone, kOwn, kSet };

// What the program keeps between its commands: the results name, the class table a run or a
// list edit loads, the stop list, and the folder a list edit works in.
struct TSettings {
  // The folder of the base word files a list edit (move/copy, headwords) changes; a press has its
  // own (TListSettings::progdir). Ends in "/" once set.
  std::string progdir;
  std::string resultsname;
  std::unique_ptr<std::vector<std::string>> stopwords;  // sorted; none when not in use
  common::TCharClasses charclasses;
  // The stop list the words of "Use Stop List" were read from, and why it could not be read
  // ("" when it was).
  std::string stoplist;
  std::string stopproblem;
};

// One press of "Process Files" as the core runs it: a value made from a front end's request
// (press/run_request.h) that the driver and the stages of its runs read and never change.
struct TPress {
  // The input list, in the order profiled.
  std::vector<std::string> texts;
  TListSettings lists;
  // The options of every run of the press.
  TOptions options;
  // The encoding of the results files (--encoding, Options > Results Encoding).
  common::TResultsEncoding resultsencoding = common::TResultsEncoding::kAuto;
  // Batch runs: the folder of the per-file results (empty: beside each text), and whether an
  // existing per-file results file is replaced only after a yes and never by a later text of the
  // same press (the command line; the window replaces it, as it always has).
  std::string batchfolder;
  bool askbatchreplace = false;
  // The run writes no results file: its log and results go nowhere, its reports are written.
  bool noresults = false;
  // The reports a text of a batch run writes beside its results file, by the text's name: with
  // askbatchreplace a text whose report would replace an earlier text's is left out, as one
  // whose results file would.
  std::function<std::vector<std::string>(const std::string& text)> batchreports;
  // Called in turn after the results file of each run.
  std::vector<TProfileWriter> profilewriters;
  // Writers of what a press gathers over its runs (the overview), called once its runs are done
  // and before its lists change.
  std::vector<std::function<void(TRunContext&)>> presswriters;
  // The reports the profile writers write, checked with the run's other outputs before a text is
  // read.
  std::vector<TReportName> reports;
};

// An input file a run left out, and why ("No such file or directory").
struct TSkippedInput {
  std::string name;
  std::string reason;
};

// Where a run stands: whether it stops, its file, start time and tree depth, the scanner, the memo.
struct TRunControl {
  bool stoprun = false;
  // Set from another thread (a window's Cancel) to stop the run at the next chunk of text it
  // reads, through stoprun; the front end clears it before a press.
  std::atomic<bool> cancel{false};
  int fileindex = 0;
  int starttime = 0;
  int depth = 0;
  TShortText curword;
  int curslot = 1;  // filefreq slot of the file being scanned
  // The inputs this press left out (missing, unreadable, a folder, a binary file), in the order
  // met.
  std::vector<TSkippedInput> skipped;
  // The documents among the inputs and the files their texts are read from, for this press.
  common::TTextIntake intake;
  // The files the run reads (texts, base word files, supplementary lists, the stop list, the
  // class file), which nothing the run writes may replace.
  common::TFileSet inputs;
  // Whether path names one of inputs, under whatever name or link.
  bool readsfile(const std::string& path) const { return inputs.contains(path); }
  // The class file of this press as found on disk, looked up once (see chooseclassfile); "" until
  // then.
  std::string classfile;
  // Where it comes from; kNone when it is not there and the built-in table cuts the words.
  TClassSource classsource = TClassSource::kNone;
  // Texts whose marked copy would replace a file of the run, found before the scan: not marked.
  std::vector<std::string> unmarked;
  // A file the run should have changed was left as it was (a base list whose update failed); the
  // run went on, but it did not do all it was asked.
  bool failed = false;
};

// What a run counts. Tokens are counted in 64 bits, since a large corpus has more than 2^31 of
// them; the per-list counters share one type, so that a run start clears them alike.
struct TRunCounts {
  std::int64_t totaltokens = 0;
  std::int32_t newtypes = 0, othertypes = 0;
  // Indexed by list number 1 to 34 (index 0 unused).
  std::array<std::int64_t, kNoList + 1> listtypes{}, listfams{}, listtokens{}, listmembers{},
      listheads{};
};

// The files a run writes; a file is open while its pointer is set.
struct TRunFiles {
  std::unique_ptr<common::TextWriter> resultsfile;
  // Where the open results file goes once complete (see common::openstaged).
  common::TStagingPlace resultsplace;
  std::unique_ptr<common::TextWriter> tempfile;
  // The base word files the press has updated, staged run by run and put in place together at
  // its end; set while a press that updates runs.
  std::unique_ptr<common::TFolderCommit> lists;
  // Every file the press wrote and left in place, in the order written: base word files,
  // marked texts, results files.
  std::vector<std::string> written;
};

struct TRunContext {
  explicit TRunContext(Screen& s) : screen(s) {}

  Screen& screen;
  TSettings settings;
  TOptions options;
  TRunControl control;
  TNodeStore store;
  TTrees trees;
  TRunCounts counts;
  TRunFiles files;
  // What the scan saw of each type's capitals, by node number, until the names are found.
  TEvidenceTable evidence;
  // The proper nouns of the run, found once its lists are read.
  TNameSet names;
  // The progress log, teed into files.resultsfile while it is open.
  TProgressLog log{screen, files.resultsfile};
};

// The numbered lists and the supplementary lists after them.
inline int listcount(const TListSettings& lists) {
  return lists.basefilecount + static_cast<int>(lists.supplements.size());
}
inline bool issupplement(const TListSettings& lists, int list) {
  return list > lists.basefilecount && list <= listcount(lists);
}

// The names of the temporary files, in the current directory of the process.
inline constexpr const char* kTempFileName = "temp$$$.dvp";
inline constexpr const char* kTreeFileName = "tree.dvp";

// The run's part that the tree code takes (store/tree_context.h).
inline TTreeRun treerun(TRunContext& rc) { return TTreeRun{rc.store, rc.control.depth}; }
inline TTypeRun typerun(TRunContext& rc) {
  return TTypeRun{treerun(rc), rc.control.curslot, rc.counts.newtypes, rc.counts.othertypes};
}

// What list loading and the passes over the loaded lists read and change of a run: the settings,
// the press's lists and the options, the control (its depth, stoprun and failed), the store and
// its trees, the counters and the progress log.
struct TListRun {
  const TSettings& settings;
  const TListSettings& lists;
  const TOptions& options;
  TRunControl& control;
  TNodeStore& store;
  TTrees& trees;
  TRunCounts& counts;
  TProgressLog& log;

  TTreeRun treerun() const { return TTreeRun{store, control.depth}; }
};
inline TListRun listrun(TRunContext& rc, const TListSettings& lists) {
  return TListRun{rc.settings, lists,    rc.options, rc.control,
                  rc.store,    rc.trees, rc.counts,  rc.log};
}

}  // namespace kestrom
