// Base word files rewritten from their own bytes: an update changes the count of each line it
// counts, a move takes whole lines out of one list and adds them to another; every other byte,
// every line end and the byte-order mark stay as they were read. Bytes in, bytes out, so that
// tests and the fuzz target call them without files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/charclasses.h"
#include "common/encoding.h"
#include "common/raw_text.h"
#include "kestrom/core/context/progress.h"
#include "kestrom/core/lists/base_file.h"

namespace kestrom {

// The count an update gives an entry it meets.
using TNewCount = std::function<std::int32_t(const TBaseEntry&)>;

// The bytes of a base word file after an update. On each line from which parselistline cuts a
// word (comment lines and lines of blanks aside, as loading passes over them) the count text is
// replaced by the decimal digits of newcount(entry) in the file's encoding; a line with no count
// text gets one blank and the digits after the last character of its text that is not a blank
// (blanks that end it stay after the count). Every other line, every line end and the byte-order
// mark come back as they were. The parser's messages (a bad count) go to log.
std::string updatedlist(const common::TRawText& text, const common::TCharClasses& classes,
                        TProgressLog& log, const TNewCount& newcount);
// The same over a file's bytes.
std::string updatedlist(std::string bytes, const common::TCharClasses& classes, TProgressLog& log,
                        const TNewCount& newcount);

// A family as loading reads it (nextheadword, nextmember): its headword's entry, its lines from
// the headword line to the next headword line or the end, and the counts of its entries.
struct TListFamily {
  TBaseEntry head;
  std::size_t first = 0;             // the headword line
  std::size_t last = 0;              // one past the family's last line
  std::vector<std::int32_t> counts;  // the headword's, then each member's
  std::int64_t total() const;
};

// The families of a list's decoded lines, logging what the parser logs.
std::vector<TListFamily> listfamilies(const common::TCharClasses& classes, TProgressLog& log,
                                      const std::vector<std::string>& lines);

// Whether a line of a family stays in its list when the family moves: empty, a comment, or
// blanks alone (that classes let start no word).
bool staysbehind(const common::TCharClasses& classes, std::string_view line);

// The lines a family takes along when it moves or is copied: all but those that stay behind, or
// with headwordonly its headword line alone. lines are the list's decoded lines.
std::vector<std::size_t> familylines(const common::TCharClasses& classes, const TListFamily& family,
                                     const std::vector<std::string>& lines, bool headwordonly);

// text's bytes without the given lines (in ascending order), each with its own line end.
std::string withoutlines(const common::TRawText& text, const std::vector<std::size_t>& lines);

// The encoding in which lines of a source in encoding source go to a target that holds
// targetbytes: a target replaced or empty gets the source's; one added to keeps its own (see
// common::appendencoding), but for a target of ASCII alone and a UTF-16 source, whose lines are
// added to it in UTF-8.
common::TEncoding targetencoding(std::string_view targetbytes, common::TEncoding source,
                                 bool append);

// Line i of source in encoding: its own bytes when that is the source's encoding (UTF-8 with and
// without a mark counting as one), transcoded otherwise (to Windows-1252 as decoding reads it).
// In UTF-8 without a mark a byte that is not UTF-8 becomes U+FFFD, so that the target is still
// recognised as UTF-8, and so does an odd last byte of UTF-16; each reads as a space, as before.
std::string linein(const common::TRawText& source, std::size_t i, common::TEncoding encoding);

// targetbytes (empty for a new target) with lines, already in encoding, added at the end, each
// followed by CR LF; a CR LF comes first when the target's last line has no end (and U+FFFD in
// place of an odd last byte of UTF-16, which reads as it did). An empty target starts with
// encoding's byte-order mark.
std::string withlinesadded(std::string targetbytes, common::TEncoding encoding,
                           const std::vector<std::string>& lines);

}  // namespace kestrom
