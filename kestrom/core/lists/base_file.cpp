// Base word file lines: kinds, entries and the family-by-family parser.
#include "kestrom/core/lists/base_file.h"

#include <array>
#include <limits>

#include "common/codepage.h"
#include "common/word_cutter.h"
#include "kestrom/core/context/progress.h"

namespace kestrom {

namespace {

// Splits base word file lines into a word and a count, and walks them family by family, a headword
// followed by its member lines. The family readers share an index that the caller keeps: one takes
// a headword, the other takes members until it meets a further headword, which it leaves for the
// first. Lines that yield no word are logged and passed over, so that reading goes on.
constexpr std::array<std::uint8_t, 256> kIdentity = [] {
  std::array<std::uint8_t, 256> map{};
  for (int c = 0; c < 256; ++c) map[c] = static_cast<std::uint8_t>(c);
  return map;
}();

bool isdecimal(char c) { return c >= '0' && c <= '9'; }

bool ismembermarker(char c) { return c == '\t' || c == ' ' || c == '*'; }

// Converts a count text that begins with a digit. Stops at the first non-digit or before the
// digit that would take the value beyond 32 bits; value is what was read up to there.
bool convertcount(std::string_view text, std::int32_t& value) {
  // 64 bits let a value that is too large be noticed before it is stored: for "2147483648" the
  // last digit passes the limit, so the result is false and value stays 214748364.
  std::int64_t v = 0;
  value = 0;
  for (char c : text) {
    if (!isdecimal(c)) return false;
    v = v * 10 + (c - '0');
    if (v > std::numeric_limits<std::int32_t>::max()) return false;
    value = static_cast<std::int32_t>(v);
  }
  return !text.empty();
}

// parseentry over line as seen through upper, a byte map: the readers pass the upper-casing
// table so that a line is never copied just to be upper-cased.
bool cutentry(const common::TCharClasses& classes, TProgressLog& log, std::string_view line,
              const std::uint8_t* upper, TBaseEntry& entry, TCountSpan* span = nullptr) {
  const std::size_t length = line.size();
  entry.member = !line.empty() && ismembermarker(line[0]);
  if (span != nullptr) *span = {};

  std::size_t pos = 0;
  entry.word.len =
      static_cast<std::uint8_t>(common::cutword<TShortText::kMax, common::TLongRun::kTruncate>(
          common::TMappedEntryLens{classes, upper}, line.data(), length, pos, entry.word.chars));
  // count still has its earlier value here, so a caller may use the entry only after true.
  if (entry.word.empty()) return false;

  // The count text runs from the first digit at or after pos to the last digit of the line. "able
  // 12 x" gives 12, but "able 12 34" gives "12 34", which fails at the blank: the message reports
  // 12 and the count becomes 0.
  std::size_t last = length;
  while (last > 0 && !isdecimal(line[last - 1])) --last;
  // A line without a digit is a valid entry with count 0, and no error is logged.
  if (last == 0) {
    entry.count = 0;
    return true;
  }
  while (pos < length && !isdecimal(line[pos])) ++pos;
  const std::string_view counttext = pos < last ? line.substr(pos, last - pos) : std::string_view();
  // The span is set before the conversion, so it also marks a count text that turns out to be bad.
  if (span != nullptr && pos < last) *span = {pos, last};

  std::int32_t value;
  if (convertcount(counttext, value)) {
    entry.count = value;
  } else {
    entry.count = 0;
    writeprogress(log, TMessageKind::kError,
                  "Entry: " + entry.word.str() + "has bad count value: " + std::to_string(value) +
                      " resetting to zero",
                  "ERROR ", 1);
  }
  return true;
}

void skipline(TProgressLog& log, const std::string& shown, const char* message,
              std::size_t lineno) {
  writeprogress(log, TMessageKind::kWarning, shown, "SKIPPING ", 1);
  writeprogress(log, TMessageKind::kError, message + std::to_string(lineno), "ERROR ", 0);
}

}  // namespace

std::string entryline(const TBaseEntry& entry) {
  std::string line;
  // A member gets a tab even when its line was read with a blank or "*" in front.
  if (entry.member) line += '\t';
  line += entry.word.view();
  line += ' ';
  line += std::to_string(entry.count);
  return line;
}

TLineKind linekind(std::string_view line) {
  if (line.empty()) return TLineKind::kEmpty;
  // Tested before the member marker, so that a tab followed by "#" is a comment and not a member.
  if (line[0] == '#' || (line.size() >= 2 && line[1] == '#')) return TLineKind::kComment;
  if (ismembermarker(line[0])) return TLineKind::kMember;
  return TLineKind::kHeadword;
}

bool parseentry(const common::TCharClasses& classes, TProgressLog& log, std::string_view line,
                TBaseEntry& entry) {
  return cutentry(classes, log, line, kIdentity.data(), entry);
}

bool parselistline(const common::TCharClasses& classes, TProgressLog& log, std::string_view line,
                   TBaseEntry& entry, TCountSpan& span) {
  return cutentry(classes, log, line, common::kUpper1252.map, entry, &span);
}

bool nextheadword(const common::TCharClasses& classes, TProgressLog& log,
                  const std::vector<std::string>& lines, std::size_t& index, TBaseEntry& entry) {
  while (index < lines.size()) {
    const std::string& line = lines[index++];
    // index has already moved past the line, so it is the line's number counted from 1.
    log.setplaceline(index);
    switch (linekind(line)) {
      case TLineKind::kEmpty:
      case TLineKind::kComment:
        break;
      case TLineKind::kMember:
        skipline(log, line,
                 "Member word in basewrd file has no associated headword! Skipping line: ", index);
        break;
      case TLineKind::kHeadword:
        // After an invalid headword the loop goes on, so the members below it are reported one by
        // one as having no headword.
        if (cutentry(classes, log, line, common::kUpper1252.map, entry)) return true;
        skipline(log, common::uppercased1252(line),
                 "Invalid Headword in basewrd file! Skipping line: ", index);
        break;
    }
  }
  return false;
}

bool nextmember(const common::TCharClasses& classes, TProgressLog& log,
                const std::vector<std::string>& lines, std::size_t& index, TBaseEntry& entry) {
  while (index < lines.size()) {
    const std::string& line = lines[index++];
    log.setplaceline(index);
    switch (linekind(line)) {
      case TLineKind::kEmpty:
      case TLineKind::kComment:
        break;
      case TLineKind::kHeadword:
        // Steps back so that the next nextheadword call reads this line; otherwise its family
        // would lose its headword.
        --index;
        return false;
      case TLineKind::kMember:
        if (cutentry(classes, log, line, common::kUpper1252.map, entry)) return true;
        skipline(log, common::uppercased1252(line),
                 "Invalid type in basewrd file! Skipping line: ", index);
        break;
    }
  }
  return false;
}

void skiptoheadword(const std::vector<std::string>& lines, std::size_t& index) {
  while (index < lines.size()) {
    if (linekind(lines[index++]) == TLineKind::kHeadword) {
      // Leaves index on the headword itself; when none is left, it ends at lines.size(). Members
      // passed on the way are neither parsed nor logged.
      --index;
      return;
    }
  }
}

}  // namespace kestrom
