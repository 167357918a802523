// Word, OpenDocument and EPUB documents: any bytes, read as each of the three, are read without
// a fault, within the limits, as lines without line ends, or refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/documents/zip_document.h"
#include "fuzz_document_lines.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  common::TDocumentLimits limits;
  limits.maxtextbytes = std::uint64_t{1} << 20;
  limits.maxexpanded = std::uint64_t{16} << 20;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (common::TDocumentKind kind :
       {common::TDocumentKind::kDocx, common::TDocumentKind::kOdt, common::TDocumentKind::kEpub}) {
    fuzz::TCheckedLines sink;
    try {
      common::extractzipdocumentbytes(bytes, kind, sink, limits);
    } catch (const common::TDocumentError&) {
    }
    FUZZ_CHECK(sink.bytes <= limits.maxtextbytes);
  }
  return 0;
}
