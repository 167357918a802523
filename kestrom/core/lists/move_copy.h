// Moving or copying the families of one base word file to another by their counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/folder_lock.h"
#include "kestrom/core/context/run_context.h"

namespace kestrom {

enum class TCountTest { kGreaterThan, kEqualTo, kLessThan };

// The settings of the Move/Copy dialog, with the defaults it opens with.
struct TMoveCopyOptions {
  std::string from = "basewrd1";  // source, a file name without extension in progdir
  std::string to = "basewrd4";    // target, likewise
  TCountTest test = TCountTest::kEqualTo;
  std::string number = "0";    // the number compared with: a count (parsecountnumber)
  bool copywords = false;      // copy: the source is not changed
  bool headwordsonly = false;  // write the headword lines only; the source is not changed
  bool familytotals = false;   // test each family's total instead of each word's count
  bool append = true;          // add to an existing target instead of replacing it
  bool dryrun = false;         // only log what would be done
};

// How a list-editing command ended. Only kDone changed a file.
enum class TListEditEnd {
  kDone,       // the question was answered OK and the files were written
  kListed,     // a dry run: what would be done was logged
  kCancelled,  // the question was answered Cancel
  kStopped,    // a bad number, a source missing or the target, lists held elsewhere (logged)
};

// A family the count test picked: its headword, the headword's count and the family's total.
struct TPickedFamily {
  std::string headword;
  std::int64_t count = 0;
  std::int64_t total = 0;
  bool members = false;
  std::vector<std::int32_t> counts;  // the headword's, then each member's
};

// Which count is compared, in words: each word's (a family goes when one passes) or, with
// options.familytotals, each family's total; with the test and the number, as in "a family goes
// when one of its words has a count greater than 5".
std::string comparedcounts(const TMoveCopyOptions& options);

// What a Move/Copy will do, worked out from the source alone.
struct TMoveCopyPlan {
  std::string source;  // path of the source, as on disk
  std::string target;  // path of the target, as messages show it
  bool move = true;    // the source loses the families
  bool headwordsonly = false;
  bool append = true;    // the target exists and is added to
  bool replace = false;  // the target exists and is replaced
  int familiesread = 0;
  std::vector<TPickedFamily> families;
};

// The question asked before a Move/Copy changes a file: the action, both files, how many
// families with the first ones by headword and count, what becomes of the target and source.
// Lines are separated by "\r", as in every message box text.
std::string movecopyquestion(const TMoveCopyPlan& plan);

// Writes the families of the source that pass the count test to the target and, for a move,
// takes them out of the source (their comment and empty lines stay). The target gets each
// family's lines as they stand in the source (in its own encoding, CR LF after each); the source
// loses just those bytes, and is not rewritten when it loses none. A number that is not a count
// is logged (badnumbermessage) and stops the command before anything is read. Before any file
// is changed the screen is asked movecopyquestion (OK/Cancel); Cancel changes nothing and logs
// so. With options.dryrun the plan is logged instead: comparedcounts, then one family a line with
// the counts compared (each word's, or the total), and no file is touched.
// The target and the source are put in place as one change (common::TFolderCommit): both or
// neither, whatever stops the command. Logs "Wrote ... families out of ..." when done. An I/O
// failure propagates as common::IoError.
TListEditEnd movecopybasewords(TSettings& settings, Screen& screen, TProgressLog& log,
                               const TMoveCopyOptions& options);

// Reads the number of a count test: decimal digits alone, 0 to 2147483647 (a count is never
// negative and fits 32 bits). False for anything else ("", "abc", "-1", " 5", "99999999999").
bool parsecountnumber(std::string_view text, std::int32_t& number);
// What every front end says of a number parsecountnumber refuses, naming it and the range.
std::string badnumbermessage(std::string_view text);

// The source and target of a list-editing job, each named by a file name without extension in
// progdir: the files as they are on disk (letter case ignored), or as named when missing.
struct TListFiles {
  std::string source;
  std::string target;
  std::string targetname;  // progdir + name + ".txt", as messages show it
};

// Makes progdir the current directory when it is empty, then finds both files. Logs a name that
// is not a plain file name (empty, ".", "..", or holding a "/"), a missing source ("doesn't
// exist!") or a source that is also the target, and returns nothing then.
std::optional<TListFiles> findlistfiles(TSettings& settings, TProgressLog& log,
                                        const std::string& from, const std::string& to);

// Whether progdir (the current directory when empty) is a list set that the list-editing
// commands leave alone (editrefusal): then the screen is told why, an ERROR line logged, and no
// file may be read or changed.
bool refuselistset(const TSettings& settings, Screen& screen, TProgressLog& log);

// Locks progdir and the folders the links of files' source and target lead to, for a command
// that rewrites lists there; completes or undoes a change of lists a killed command left in
// progdir and removes what killed writers left in those folders, logging each. False, after an
// ERROR line, when another command holds one or progdir holds a change that cannot be acted on:
// then no file may be changed.
bool locklistfiles(const TSettings& settings, TProgressLog& log, common::TFolderLocks& locks,
                   const TListFiles& files);

// The lines a question or a dry run shows of a long list: all of them when there are at most
// kShownAll, else the first kShownFirst and "and N more".
constexpr std::size_t kShownAll = 12;
constexpr std::size_t kShownFirst = 10;
std::string shortlist(const std::vector<std::string>& lines);

}  // namespace kestrom
