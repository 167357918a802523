// Right-aligned whole numbers of the results files.
#include "common/aligned_number.h"

#include <gtest/gtest.h>

namespace {

// Checks that padding goes on the left up to the width, that a longer number keeps all its digits,
// and that 5000000000, beyond 32 bits, is written whole.
TEST(AlignedNumberTest, PadsToTheWidthAndNeverCuts) {
  const struct {
    std::int64_t value;
    std::size_t width;
    const char* text;
  } cases[] = {
      {0, 8, "       0"},          {1234, 6, "  1234"}, {-42, 5, "  -42"},
      {123456789, 6, "123456789"}, {12, 0, "12"},       {5000000000, 12, "  5000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common::rightaligned(c.value, c.width), c.text) << c.value;
    // The leading x shows that appending keeps what the row already holds.
    std::string row = "x";
    common::appendrightaligned(row, c.value, c.width);
    EXPECT_EQ(row, std::string("x") + c.text) << c.value;
  }
}

}  // namespace
