// Character-class table: default tables, class-file syntax and loading.
#include "common/charclasses.h"

#include <cstdint>

#include "common/filenames.h"
#include "common/textfile.h"

namespace common {

// Starts from an all-zero table, so a code that no range below names, such as 215 or 247, stays a
// separator. Digits and the hyphen get class 1: they may continue a word but not begin one.
TCharClasses defaultcharclasses(TDefaultClasses which) {
  TCharClasses t;
  auto set = [&t](int from, int to, std::uint8_t value) {
    for (int c = from; c <= to; ++c) t.cls[c] = value;
  };
  set('A', 'Z', 2);
  set(192, 207, 2);
  set(209, 214, 2);
  set(217, 221, 2);
  set(224, 239, 2);
  set(241, 246, 2);
  set(249, 253, 2);
  set('-', '-', 1);
  set('0', '9', 1);
  // Without this, a to z are separators, so text for kProfiler has to be upper-cased before words
  // are cut from it.
  if (which == TDefaultClasses::kCounter) set('a', 'z', 2);
  return t;
}

namespace {

int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// value is written only on success; after a refusal it still holds what the caller had there.
bool parseinteger(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  text.remove_prefix(i);
  if (text.empty()) return false;
  bool hex = false;
  if (text[0] == '$' || text[0] == 'x' || text[0] == 'X') {
    hex = true;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    hex = true;
    text.remove_prefix(2);
  }
  bool negative = false;
  // A sign is taken only before decimal digits: "$-5" fails later, because "-" is no hexadecimal
  // digit.
  if (!hex && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Refuses a prefix or sign with nothing after it, such as "$", "0x" or "-".
  if (text.empty()) return false;
  std::int64_t v = 0;
  // The limit applies to the magnitude, so -2147483648 passes while 2147483648 and $FFFFFFFF are
  // refused.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  for (char c : text) {
    int d = hex ? hexdigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (d < 0) return false;
    v = v * (hex ? 16 : 10) + d;
    // Checking after each digit keeps v small enough that the next multiplication cannot overflow
    // 64 bits, however long the text is.
    if (v > limit) return false;
  }
  value = static_cast<std::int32_t>(negative ? -v : v);
  return true;
}

bool applyclassline(std::string_view line, TCharClasses& table, unsigned char* code) {
  // Only a "#" in the first column makes a comment; after a leading blank it is the character
  // being given a class.
  if (line.empty() || line[0] == '#') return false;
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i == line.size()) return false;
  const auto named = static_cast<unsigned char>(line[i]);
  std::int32_t value;
  if (!parseinteger(line.substr(i + 1), value)) return false;
  if (named == 0) return false;
  // Only the low byte is kept: 258 is stored as 2, and -1 as 255.
  table.cls[named] = static_cast<std::uint8_t>(value & 0xFF);
  if (code != nullptr) *code = named;
  return true;
}

bool loadcharclasses(TCharClasses& table, const std::string& path, TDefaultClasses which,
                     TDecodeReport* report) {
  if (!fileexists(path)) {
    table = defaultcharclasses(which);
    return false;
  }
  // Once a file exists the defaults play no part: characters it does not name are separators.
  table = TCharClasses();
  LineReader reader(path, LineRule::kAnyLineEnd);
  std::string_view line;
  bool named[256] = {};
  unsigned char code;
  while (reader.next(line))
    if (applyclassline(line, table, &code)) named[code] = true;
  constexpr unsigned char kApostrophe = '\'';
  constexpr unsigned char kRightQuote = 146;
  // Done after the whole file is read, so the order of its lines does not matter. It tests named,
  // not the class, so a file that sets 146 to 0 keeps it a separator.
  if (named[kApostrophe] && !named[kRightQuote]) table.cls[kRightQuote] = table.cls[kApostrophe];
  if (report != nullptr) *report = reader.report();
  return true;
}

std::string nowordstartmessage(const std::string& path) {
  return "Class file " + shownname(path) + " lets no character start a word, cannot run";
}

}  // namespace common
