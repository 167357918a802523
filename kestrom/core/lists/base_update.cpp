// Base list update.
#include "kestrom/core/lists/base_update.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "common/encoding.h"
#include "common/filenames.h"
#include "common/raw_text.h"
#include "common/staged_file.h"
#include "kestrom/core/context/progress.h"
#include "kestrom/core/lists/base_file.h"
#include "kestrom/core/lists/base_lists.h"
#include "kestrom/core/lists/list_rewrite.h"
#include "kestrom/core/store/family_tree.h"

namespace kestrom {

namespace {

// Writes the counts observed in the texts back into the numbered base word files, in two steps.
// TListUpdate::stage computes the new bytes of each list through updatedbasefile and only stages
// them, which needs the type trees still in place; commitlists later replaces the staged files
// together. Failures in either step are caught, logged and recorded in control.failed rather than
// thrown on.
void cannotupdate(TRunControl& control, TProgressLog& log, const std::string& path,
                  const common::IoError& e) {
  control.failed = true;
  writeprogress(
      log, TMessageKind::kError,
      "Could not update " + common::shownname(path) + ", it is left as it was: " + e.what(),
      "ERROR", 0);
}

}  // namespace

void TListUpdate::stage() {
  // The loop ends at basefilecount, so supplementary lists are read for a run but never rewritten.
  for (int n = 1; n <= run_.lists.basefilecount; ++n) {
    if (!listswitchedon(run_.options, n)) continue;
    writeprogress(run_.log, TMessageKind::kProgress,
                  " Updating: " + common::shownname(run_.lists.progdir) + "basewrd" +
                      std::to_string(n) + ".txt",
                  "", 0);
    const std::string path = basefilepath(run_.lists, n);
    try {
      // The new list is complete bytes in the list's own encoding, mark and line ends, which a
      // Windows-1252 writer passes through as they are. A batch reads the list as its earlier
      // texts left it.
      const TLogPlace place(run_.log, common::shownname(path));
      const std::string bytes = updatedbasefile(run_, common::readbytes(press_.current(path)));
      common::TextWriter& out = staged_.stage(path, {.encoding = common::TEncoding::kWindows1252});
      out.write(bytes);
      // Flushed inside the try, so that an IoError raised here is reported against this list and
      // the loop goes on with the next.
      out.flush();
    } catch (const common::IoError& e) {
      cannotupdate(run_.control, run_.log, path, e);
    }
  }
}

void commitlists(TRunControl& control, TProgressLog& log, common::TFolderCommit& press,
                 std::vector<std::string>& written) {
  if (press.empty()) return;
  // Copied before the commit but added to written only after it has returned, so a failed commit
  // leaves written as it was.
  const std::vector<std::string> paths = press.paths();
  try {
    press.commit();
    written.insert(written.end(), paths.begin(), paths.end());
  } catch (const common::IoError& e) {
    control.failed = true;
    writeprogress(log, TMessageKind::kError,
                  "Could not update " + common::shownname(e.file()) +
                      ", so no base word file is changed: " + e.what(),
                  "ERROR", 0);
  }
}

std::string updatedbasefile(const TListRun& run, std::string bytes) {
  run.control.depth = 0;
  return updatedlist(
      std::move(bytes), run.settings.charclasses, run.log, [&run](const TBaseEntry& entry) {
        const std::int64_t observed = checkfreq(
            run.treerun(), run.trees.typeroots[static_cast<unsigned char>(entry.word.chars[0])],
            entry.word.view());
        // A line with 25 and 3 occurrences becomes 28, or 3 with optzerobase. The sum is made in
        // 64 bits and then capped, so 2147483647 plus 3 stays 2147483647 instead of wrapping to a
        // negative count.
        const std::int64_t count = run.options.optzerobase ? observed : entry.count + observed;
        return static_cast<std::int32_t>(
            std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
      });
}

}  // namespace kestrom
