// The base word file format: the entry of one line, its written form, the kinds of lines, and
// the parser that walks a base word file held as a list of lines, family by family.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/charclasses.h"
#include "kestrom/core/context/progress.h"
#include "kestrom/core/store/node_store.h"

namespace kestrom {

// Word, count and member flag cut from one base word line.
struct TBaseEntry {
  TShortText word;         // upper case, at most 30 characters
  std::int32_t count = 0;  // never negative; 0 when the line has none or a bad one
  bool member = false;     // the line begins with TAB, blank or "*"
};

// The normalized line of entry, without line end: a TAB for a member, the word, one blank and
// the count in decimal ("\tABANDONED 3", "ABANDON 25"). Writers add CR LF. Parsing this line
// gives entry back.
std::string entryline(const TBaseEntry& entry);

enum class TLineKind {
  kEmpty,     // length 0
  kComment,   // first character "#", or second character "#"
  kMember,    // first character TAB, blank or "*"
  kHeadword,  // any other line
};

// The kind of line as read (before upper-casing), tested in the order of TLineKind. A line of
// blanks only is a member line.
TLineKind linekind(std::string_view line);

// Cuts the entry of an upper-cased line with the class table classes. The member
// flag is set from the first character. The word starts at the first character of class 2 or above,
// runs over characters of non-zero class and keeps its first 30 characters. The count text runs
// from the first digit after the whole word to the last digit of the line; when it is empty,
// holds a non-digit, or does not fit 32 bits, count is set to 0 and "Entry: " + word + "has bad
// count value: " + value + " resetting to zero" is logged (tag "ERROR ", 1 blank line). value is
// what a left-to-right decimal conversion had read when it stopped: the digits before the first
// non-digit, 0 for an empty text, or, on overflow, the value accumulated before the digit that
// would take it beyond 2147483647. A line with no digit at all gives count 0 silently.
// Returns false when the line has no word; the word is then empty and count is left unchanged.
bool parseentry(const common::TCharClasses& classes, TProgressLog& log, std::string_view line,
                TBaseEntry& entry);

// Where parselistline found the count text of a line, in characters of the line: [begin, end),
// empty when the line has no digit after its word.
struct TCountSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// parseentry over a line as a base word file holds it, upper-cased as loading reads it, giving
// also where the count text lies, so that a rewrite can replace just that.
bool parselistline(const common::TCharClasses& classes, TProgressLog& log, std::string_view line,
                   TBaseEntry& entry, TCountSpan& span);

// Reads lines from index on until a headword line yields a word; entry receives it and index is
// left just past that line. Member lines met on the way are logged as having no headword, and
// headword lines without a word as invalid; empty and comment lines are passed over. Returns
// false at the end of lines.
bool nextheadword(const common::TCharClasses& classes, TProgressLog& log,
                  const std::vector<std::string>& lines, std::size_t& index, TBaseEntry& entry);

// Reads the next member line of the current family into entry, passing over empty and comment
// lines and logging member lines without a word as invalid. Returns false at the end of lines,
// or at a headword line, on which index is then left so that nextheadword reads it next.
bool nextmember(const common::TCharClasses& classes, TProgressLog& log,
                const std::vector<std::string>& lines, std::size_t& index, TBaseEntry& entry);

// Passes over the rest of a family (member, empty and comment lines) and leaves index on the
// next headword line or at the end of lines. Logs nothing.
void skiptoheadword(const std::vector<std::string>& lines, std::size_t& index);

}  // namespace kestrom
