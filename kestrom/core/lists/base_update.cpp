// Base list update.
#include "kestrom/core/lists/base_update.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "common/codepage.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/staged_file.h"
#include "kestrom/core/lists/base_file.h"
#include "kestrom/core/lists/base_lists.h"
#include "kestrom/core/run/progress.h"
#include "kestrom/core/store/family_tree.h"

namespace kestrom {

namespace {

// Adds the word counts found in a run's texts to the base word files. stage() reads each
// switched-on list and lets updatebasefile write its new lines to a staging file, commit() later
// puts the staged files in place, and discard() or the destructor drops them. A list that fails is
// logged through cannotupdate and does not stop the others. Staging needs the family trees, which
// checkfreq searches, while committing needs only the staged files.
bool blankline(const std::string& line) {
  for (char c : line) {
    auto u = static_cast<unsigned char>(c);
    // The cast matters: accented letters are bytes above 127, and as a signed char they would be
    // negative and pass for blanks.
    if (u > 32 && u != 127) return false;
  }
  return true;
}

void cannotupdate(TRunControl& control, TProgressLog& log, const std::string& path,
                  const common::IoError& e) {
  control.failed = true;
  writeprogress(
      log, "Could not update " + common::shownname(path) + ", it is left as it was: " + e.what(),
      "ERROR", 0);
}

}  // namespace

TListUpdate::~TListUpdate() = default;

void TListUpdate::stage() {
  // Marks the place for the list names, since the run may add other names to written_ before
  // commit().
  writtenat_ = written_.size();
  for (int n = 1; n <= run_.settings.basefilecount; ++n) {
    if (!listswitchedon(run_.options, n)) continue;
    writeprogress(run_.log,
                  " Updating: " + common::shownname(run_.settings.progdir) + "basewrd" +
                      std::to_string(n) + ".txt",
                  "", 0);
    const std::string path = basefilepath(run_.settings, n);
    try {
      const common::TTextLines text = common::readtext(path);
      // The list is written back in the encoding it was read in, with its byte-order mark if it
      // had one.
      auto file = std::make_unique<common::TStagedFile>(
          path,
          common::TStagingOptions{.staging = common::TStaging::kFixed, .encoding = text.encoding});
      updatebasefile(run_, text.lines, file->out());
      // Flushed while still inside the try, so that a write error that shows up only now keeps the
      // list out of staged_.
      file->out().flush();
      staged_.push_back({path, std::move(file)});
    } catch (const common::IoError& e) {
      cannotupdate(run_.control, run_.log, path, e);
      complete_ = false;
    }
  }
}

void TListUpdate::commit() {
  std::vector<std::string> names;
  for (TStaged& list : staged_) {
    try {
      list.file->commit();
      // Reached only when the rename went through, so a list that failed is not named as written.
      names.push_back(list.path);
    } catch (const common::IoError& e) {
      cannotupdate(run_.control, run_.log, list.path, e);
    }
  }
  staged_.clear();
  // Named where the lists were written, before the files the run wrote after them.
  const std::size_t at = std::min(writtenat_, written_.size());
  // With two names in written_ at stage() and three added since, the lists go in at index 2, ahead
  // of those three.
  written_.insert(written_.begin() + static_cast<std::ptrdiff_t>(at), names.begin(), names.end());
}

void TListUpdate::discard() { staged_.clear(); }

void updatebaselists(const TListRun& run, std::vector<std::string>& written) {
  TListUpdate update(run, written);
  update.stage();
  update.commit();
}

void updatebasefile(const TListRun& run, const std::vector<std::string>& lines,
                    common::TextWriter& out) {
  run.control.depth = 0;
  std::string upper;
  TBaseEntry entry;
  for (const std::string& line : lines) {
    if (blankline(line) || linekind(line) == TLineKind::kComment) {
      out.writeline(line);
      continue;
    }
    upper = line;
    common::uppercase1252(upper);
    entry.count = 0;
    if (!parseentry(run.settings.charclasses, run.log, upper, entry)) continue;
    // The word's first byte picks the tree to search; unsigned, so that a byte above 127 does not
    // become a negative index.
    const std::int64_t observed = checkfreq(
        run.treerun(), run.trees.typeroots[static_cast<unsigned char>(entry.word.chars[0])],
        entry.word.view());
    // Summed in 64 bits and then capped: 2147483600 + 100 is written as 2147483647 instead of
    // wrapping to a negative count.
    const std::int64_t count = run.options.optzerobase ? observed : entry.count + observed;
    entry.count = static_cast<std::int32_t>(
        std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
    out.writeline(entryline(entry));
  }
}

}  // namespace kestrom
