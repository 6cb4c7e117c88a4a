#include <gtest/gtest.h>

#include "index/note_patterns.h"

namespace tavro {
namespace {

// The text rewritten in its own buffer must read as a fresh copy would.
TEST(ReplaceMatchesInPlace, reads_as_a_copy_with_each_match_replaced) {
  struct Case {
    NotePattern pattern;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {NotePattern::inline_code, "no code here", "no code here"},
      {NotePattern::inline_code, "`a`", " "},
      {NotePattern::inline_code, "`a``b` c `d`", "   c  "},
      {NotePattern::inline_code, "é `ü` ö `open\nline` `x`", "é   ö `open\nline x`"},
      {NotePattern::inline_code, "`unclosed", "`unclosed"},
      {NotePattern::fenced_code, "a ```\nx\n``` b ~~~y~~~ c ```open", "a   b   c ```open"},
      {NotePattern::fenced_code, "``````", " "},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    replace_matches_in_place(c.pattern, text, " ");
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace tavro
