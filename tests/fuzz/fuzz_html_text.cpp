// HTML pages: any bytes are read without a fault, within the text limit, as lines without line
// ends; a bad page is at worst refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/documents/html_text.h"
#include "fuzz_support.h"

namespace {

struct TCheckedLines : common::TTextSink {
  std::uint64_t bytes = 0;
  void line(std::string_view utf8) override {
    FUZZ_CHECK(utf8.find_first_of("\r\n") == std::string_view::npos);
    bytes += utf8.size() + 1;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  common::TDocumentLimits limits;
  limits.maxtextbytes = std::uint64_t{1} << 20;
  TCheckedLines sink;
  try {
    common::extracthtmlbytes(std::string_view(reinterpret_cast<const char*>(data), size), sink,
                             limits);
  } catch (const common::TDocumentError&) {
  }
  FUZZ_CHECK(sink.bytes <= limits.maxtextbytes);
  return 0;
}
