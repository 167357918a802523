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

bool blankline(const std::string& line) {
  for (char c : line) {
    auto u = static_cast<unsigned char>(c);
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

void TListUpdate::stage() {
  for (int n = 1; n <= run_.settings.basefilecount; ++n) {
    if (!listswitchedon(run_.options, n)) continue;
    writeprogress(run_.log,
                  " Updating: " + common::shownname(run_.settings.progdir) + "basewrd" +
                      std::to_string(n) + ".txt",
                  "", 0);
    const std::string path = basefilepath(run_.settings, n);
    try {
      const common::TTextLines text = common::readtext(press_.current(path));
      // The list is written back in the encoding it was read in, with its byte-order mark if it
      // had one.
      common::TextWriter& out = staged_.stage(path, {.encoding = text.encoding});
      updatebasefile(run_, text.lines, out);
      out.flush();
    } catch (const common::IoError& e) {
      cannotupdate(run_.control, run_.log, path, e);
      complete_ = false;
    }
  }
}

void commitlists(TRunControl& control, TProgressLog& log, common::TFolderCommit& press,
                 std::vector<std::string>& written) {
  if (press.empty()) return;
  const std::vector<std::string> paths = press.paths();
  try {
    press.commit();
    written.insert(written.end(), paths.begin(), paths.end());
  } catch (const common::IoError& e) {
    control.failed = true;
    writeprogress(log,
                  "Could not update " + common::shownname(e.file()) +
                      ", so no base word file is changed: " + e.what(),
                  "ERROR", 0);
  }
}

void updatebaselists(const TListRun& run, std::vector<std::string>& written) {
  common::TFolderCommit press(run.settings.progdir);
  TListUpdate update(run, press);
  update.stage();
  update.accept();
  commitlists(run.control, run.log, press, written);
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
    const std::int64_t observed = checkfreq(
        run.treerun(), run.trees.typeroots[static_cast<unsigned char>(entry.word.chars[0])],
        entry.word.view());
    const std::int64_t count = run.options.optzerobase ? observed : entry.count + observed;
    entry.count = static_cast<std::int32_t>(
        std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
    out.writeline(entryline(entry));
  }
}

}  // namespace kestrom
