// Encodings: any bytes are recognised and read without a fault; a line decoded from UTF-8 never
// grows, and each of its characters has its place in the line; and Windows-1252 text written as
// UTF-8 or UTF-16 reads back as the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/textfile.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  (void)common::sniffencoding(bytes);

  std::string text = bytes;
  common::TDecodeReport report;
  const std::size_t length = common::decodeutf8(text.data(), text.size(), report, 1);
  FUZZ_CHECK(length <= bytes.size());
  // Where each decoded character came from: in order, one place each, within the bytes.
  std::vector<std::uint32_t> offsets;
  common::utf8offsets(bytes, offsets);
  FUZZ_CHECK(offsets.size() == length + 1 && offsets.back() == bytes.size());
  for (std::size_t i = 0; i < length; ++i) FUZZ_CHECK(offsets[i] < offsets[i + 1]);

  // Any file reads line by line, whatever it holds.
  {
    common::LineReader reader(fuzz::writescratch(bytes), common::LineRule::kAnyLineEnd);
    std::string_view line;
    while (reader.next(line)) {
    }
  }

  // Windows-1252 text without line ends: through UTF-8 and back, through UTF-16 and back.
  std::string plain;
  for (char c : bytes)
    if (c != '\n' && c != '\r' && c != 0) plain += c;
  std::string utf8 = common::toutf8(plain);
  common::TDecodeReport none;
  utf8.resize(common::decodeutf8(utf8.data(), utf8.size(), none, 1));
  FUZZ_CHECK(utf8 == plain);
  FUZZ_CHECK(none.outside == 0);
  for (common::TEncoding e : {common::TEncoding::kUtf16Le, common::TEncoding::kUtf16Be}) {
    std::string encoded(common::byteordermark(e));
    common::encodetext(plain, e, encoded);
    common::LineReader reader(fuzz::writescratch(encoded));
    std::string_view line;
    std::string back;
    if (reader.next(line)) back = std::string(line);
    FUZZ_CHECK(back == plain);
    FUZZ_CHECK(!reader.next(line));
  }
  return 0;
}
