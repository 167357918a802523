// A sink of a document's lines for the fuzz targets: each line comes without a line end, and the
// bytes handed out are counted against the text limit.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/documents/document.h"
#include "fuzz_support.h"

namespace fuzz {

struct TCheckedLines : common::TTextSink {
  std::uint64_t bytes = 0;
  void line(std::string_view utf8) override {
    FUZZ_CHECK(utf8.find_first_of("\r\n") == std::string_view::npos);
    bytes += utf8.size() + 1;
  }
};

}  // namespace fuzz
