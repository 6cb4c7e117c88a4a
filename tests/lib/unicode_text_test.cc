#include <gtest/gtest.h>

#include "lib/unicode_text.h"

namespace tavro {
namespace {

TEST(LowerText, lowers_every_ascii_byte_wherever_it_falls) {
  // Texts are lowered several bytes at a time: each byte at each offset of a
  // word must come out as it would alone.
  for (int c = 1; c < 0x80; ++c)
    for (size_t at = 0; at < 17; ++at) {
      std::string text(17, 'Q');
      text[at] = static_cast<char>(c);
      std::string expected(17, 'q');
      expected[at] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : static_cast<char>(c);
      ASSERT_EQ(lower_text(text), expected) << c << " at " << at;
    }
  EXPECT_EQ(lower_text("Stra\xC3\x9F" "E \xC3\x80" "B"), "stra\xC3\x9F" "e \xC3\xA0" "b");
}

TEST(IsAscii, finds_a_high_byte_wherever_it_falls) {
  for (size_t at = 0; at < 19; ++at) {
    std::string text(19, 'a');
    EXPECT_TRUE(is_ascii(text));
    text[at] = '\x80';
    EXPECT_FALSE(is_ascii(text)) << at;
  }
  EXPECT_TRUE(is_ascii(""));
}

}  // namespace
}  // namespace tavro
