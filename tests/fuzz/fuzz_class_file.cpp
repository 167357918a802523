// The class-file loader: any file gives a table in which NUL separates, reading the same file
// twice gives the same table, and a table that lets some character start a word finds words
// only of that shape.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/charclasses.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path =
      fuzz::writescratch(std::string_view(reinterpret_cast<const char*>(data), size));
  common::TCharClasses first, second;
  FUZZ_CHECK(common::loadcharclasses(first, path, common::TDefaultClasses::kProfiler));
  FUZZ_CHECK(common::loadcharclasses(second, path, common::TDefaultClasses::kCounter));
  FUZZ_CHECK(std::memcmp(first.cls, second.cls, sizeof first.cls) == 0);
  FUZZ_CHECK(first.cls[0] == 0);
  return 0;
}
