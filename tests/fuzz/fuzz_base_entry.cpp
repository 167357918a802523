// The base word line parser: a word cut from any line is at most 30 characters, every one of a
// non-zero class, starting with one that may start an entry; the count is never negative; the
// line written back for an entry parses to the same entry.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "kestrom/core/context/headless_screen.h"
#include "kestrom/core/lists/base_file.h"
#include "kestrom/core/scan/scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static kestrom::HeadlessScreen screen;
  static kestrom::TRunContext& rc = *new kestrom::TRunContext(screen);
  static const bool loaded =
      (rc.settings.progdir = "/nonexistent/", kestrom::loadcharclasses(rc.settings, rc.log));
  FUZZ_CHECK(loaded);
  screen.memo.clear();

  const std::string_view line(reinterpret_cast<const char*>(data), size);
  kestrom::TBaseEntry entry;
  if (!kestrom::parseentry(rc.settings.charclasses, rc.log, line, entry)) return 0;
  FUZZ_CHECK(entry.word.len >= 1 && entry.word.len <= kestrom::TShortText::kMax);
  FUZZ_CHECK(entry.count >= 0);
  for (int i = 0; i < entry.word.len; ++i)
    FUZZ_CHECK(rc.settings.charclasses[entry.word.chars[i]] != 0);

  kestrom::TBaseEntry again;
  FUZZ_CHECK(
      kestrom::parseentry(rc.settings.charclasses, rc.log, kestrom::entryline(entry), again));
  FUZZ_CHECK(again.word.view() == entry.word.view());
  FUZZ_CHECK(again.count == entry.count);
  FUZZ_CHECK(again.member == entry.member);
  return 0;
}
