// The stop list reader: whatever the file, the list is sorted, has no word twice, and holds
// upper-cased entries of at most 30 characters.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "common/codepage.h"
#include "fuzz_support.h"
#include "kestrom/core/context/headless_screen.h"
#include "kestrom/core/lists/stop_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static kestrom::HeadlessScreen screen;
  static kestrom::TRunContext& rc = *new kestrom::TRunContext(screen);
  screen.memo.clear();
  rc.settings.stopwords.reset();
  kestrom::readstoplist(
      rc.settings, rc.log,
      fuzz::writescratch(std::string_view(reinterpret_cast<const char*>(data), size)));
  const std::vector<std::string>& words = *rc.settings.stopwords;
  FUZZ_CHECK(std::is_sorted(words.begin(), words.end()));
  FUZZ_CHECK(std::adjacent_find(words.begin(), words.end()) == words.end());
  for (const std::string& word : words) {
    FUZZ_CHECK(word.size() <= kestrom::TShortText::kMax);
    FUZZ_CHECK(common::uppercased1252(word) == word);
    FUZZ_CHECK(kestrom::isstopword(rc.settings, word));
  }
  return 0;
}
