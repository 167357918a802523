// HTML pages: any bytes are read without a fault, within the text limit, as lines without line
// ends; a bad page is at worst refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/documents/html_text.h"
#include "fuzz_document_lines.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  common::TDocumentLimits limits;
  limits.maxtextbytes = std::uint64_t{1} << 20;
  fuzz::TCheckedLines sink;
  try {
    common::extracthtmlbytes(std::string_view(reinterpret_cast<const char*>(data), size), sink,
                             limits);
  } catch (const common::TDocumentError&) {
  }
  FUZZ_CHECK(sink.bytes <= limits.maxtextbytes);
  return 0;
}
