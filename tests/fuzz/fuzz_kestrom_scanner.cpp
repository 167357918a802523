// kestrom's word cutter over the default table: every word starts with a word-start character,
// runs over word characters only, is at most 30 long and lies in the line after the last one.
#include <cstddef>
#include <cstdint>

#include "common/charclasses.h"
#include "fuzz_support.h"
#include "kestrom/core/scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const common::TCharClasses classes =
      common::defaultcharclasses(common::TDefaultClasses::kProfiler);
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  int pos = 1;
  int last = 0;
  kestrom::TShortText word;
  std::size_t letters = 0;
  while (kestrom::nextword(classes, line, pos, word)) {
    FUZZ_CHECK(word.len >= 1 && word.len <= kestrom::TShortText::kMax);
    FUZZ_CHECK(classes[word.chars[0]] == 2);
    for (int i = 0; i < word.len; ++i) FUZZ_CHECK(classes[word.chars[i]] != 0);
    const int start = pos - 1 - word.len;  // 0-based start of the word in line
    FUZZ_CHECK(start >= last);
    FUZZ_CHECK(line.substr(static_cast<std::size_t>(start), word.len) == word.view());
    last = pos - 1;
    letters += word.len;
  }
  FUZZ_CHECK(letters <= size);
  return 0;
}
