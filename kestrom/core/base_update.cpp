// Base list update.
#include "kestrom/core/base_update.h"

#include <limits>

#include "common/codepage.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "kestrom/core/base_file.h"
#include "kestrom/core/base_lists.h"
#include "kestrom/core/family_tree.h"
#include "kestrom/core/progress.h"

namespace kestrom {

namespace {

// Counts bytes up to 32 and 127 as blank. The cast matters: with a signed char, accented letters
// above 127 would be negative and pass for blanks.
bool blankline(const std::string& line) {
  for (char c : line) {
    auto u = static_cast<unsigned char>(c);
    if (u > 32 && u != 127) return false;
  }
  return true;
}

void cannotupdate(TRunContext& rc, const std::string& path, const common::IoError& e) {
  // Marks the run as failed but does not stop it, so the remaining lists are still updated.
  rc.control.failed = true;
  writeprogress(
      rc, "Could not update " + common::shownname(path) + ", it is left as it was: " + e.what(),
      "ERROR", 0);
}

// The list is written back in the encoding it was read in, with its byte-order mark if it had one.
void rewritefile(TRunContext& rc, const common::TTextLines& text, const std::string& path) {
  try {
    common::replacefile(
        path, [&](common::TextWriter& out) { updatebasefile(rc, text.lines, out); }, text.encoding);
    // Reached only when replacefile did not throw, so the list of written files names no file that
    // kept its old content.
    rc.files.written.push_back(path);
  } catch (const common::IoError& e) {
    cannotupdate(rc, path, e);
  }
}

}  // namespace

void updatebaselists(TRunContext& rc) {
  for (int n = 1; n <= rc.settings.basefilecount; ++n) {
    // A list that was switched off was not loaded for this run, so its file is left untouched.
    if (!listswitchedon(rc, n)) continue;
    writeprogress(rc,
                  " Updating: " + common::shownname(rc.settings.progdir) + "basewrd" +
                      std::to_string(n) + ".txt",
                  "", 0);
    const std::string path = basefilepath(rc, n);
    common::TTextLines text;
    try {
      text = common::readtext(path);
    } catch (const common::IoError& e) {
      cannotupdate(rc, path, e);
      // Going on to the rewrite would replace the unreadable file with an empty one.
      continue;
    }
    rewritefile(rc, text, path);
  }
}

void updatebasefile(TRunContext& rc, const std::vector<std::string>& lines,
                    common::TextWriter& out) {
  rc.control.depth = 0;
  std::string upper;
  TBaseEntry entry;
  for (const std::string& line : lines) {
    if (blankline(line) || linekind(line) == TLineKind::kComment) {
      out.writeline(line);
      continue;
    }
    // The entry is parsed from an upper-case copy, while blank and comment lines were written
    // above from the line as read.
    upper = line;
    common::uppercase1252(upper);
    // One entry object serves the whole file, so the count is cleared first; a line without a
    // number must not inherit the count of the line before.
    entry.count = 0;
    if (!parseentry(rc, upper, entry)) continue;
    // The first letter picks the tree to search. The unsigned cast keeps an accented letter from
    // becoming a negative index.
    const std::int64_t observed = checkfreq(
        rc, rc.trees.typeroots[static_cast<unsigned char>(entry.word.chars[0])], entry.word.view());
    // Added in 64 bits so that the sum cannot overflow. A written 7 and an observed 3 give 10, or
    // 3 with the zero option.
    const std::int64_t count = rc.options.optzerobase ? observed : entry.count + observed;
    // Held at 2147483647, the most the entry's 32-bit count can store, instead of wrapping to a
    // negative number.
    entry.count = static_cast<std::int32_t>(
        std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
    out.writeline(entryline(entry));
  }
}

}  // namespace kestrom
