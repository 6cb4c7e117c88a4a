#include "index/search_scoring.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "lib/unicode_text.h"

namespace tavro {

namespace {

constexpr std::array<bool, 128> kAsciiWordChars = [] {
  std::array<bool, 128> table{};
  for (int c = 0; c < 128; ++c)
    table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  return table;
}();

bool is_word_char(UChar32 c) {
  if (c >= 0 && c < 0x80) return kAsciiWordChars[c];
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  int8_t type = u_charType(c);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_space(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

// `count` characters back from `at`, or the start.
size_t back_chars(std::string_view text, size_t at, int count) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t i = static_cast<int32_t>(at);
  for (; count > 0 && i > 0; --count) U8_BACK_1(s, 0, i);
  return static_cast<size_t>(i);
}

size_t forward_chars(std::string_view text, size_t at, int count) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t i = static_cast<int32_t>(at);
  int32_t length = static_cast<int32_t>(text.size());
  for (; count > 0 && i < length; --count) U8_FWD_1(s, i, length);
  return static_cast<size_t>(i);
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// `lower_text(text).find(term)` for an ASCII text, whose lower-cased form
// keeps every byte in place: compared as it goes, with no copy, and only up
// to the first match.
size_t find_in_lowered_ascii(std::string_view text, std::string_view term) {
  if (term.size() > text.size()) return std::string_view::npos;
  for (size_t at = 0; at + term.size() <= text.size(); ++at) {
    size_t k = 0;
    while (k < term.size() && ascii_lower(text[at + k]) == term[k]) ++k;
    if (k == term.size()) return at;
  }
  return std::string_view::npos;
}

// Where the first of the terms that the lower-cased text holds starts in it,
// else 0.
size_t first_term_at(std::string_view text, const std::vector<std::string>& terms) {
  if (is_ascii(text)) {
    for (const std::string& term : terms) {
      size_t at = find_in_lowered_ascii(text, term);
      if (at != std::string_view::npos) return at;
    }
    return 0;
  }
  std::string lowered = lower_text(text);
  for (const std::string& term : terms) {
    size_t at = lowered.find(term);
    if (at != std::string::npos) return at;
  }
  return 0;
}

}  // namespace

std::vector<std::string> search_terms(std::string_view lowered_query) {
  std::vector<std::string> terms;
  std::string piece;
  auto flush = [&] {
    if (!piece.empty()) terms.push_back(std::move(piece));
    piece.clear();
  };
  const auto* s = reinterpret_cast<const uint8_t*>(lowered_query.data());
  int32_t length = static_cast<int32_t>(lowered_query.size());
  for (int32_t i = 0; i < length;) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (is_space(c)) flush();
    else if (c != '"') piece.append(lowered_query.substr(start, i - start));
  }
  flush();
  return terms;
}

void for_each_word(std::string_view text, const std::function<void(std::string_view)>& each) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(text.size());
  int32_t word_start = -1;
  for (int32_t i = 0; i < length;) {
    int32_t start = i;
    UChar32 c;
    if (s[i] < 0x80) c = s[i++];
    else U8_NEXT(s, i, length, c);
    if (is_word_char(c)) {
      if (word_start < 0) word_start = start;
    } else if (word_start >= 0) {
      each(text.substr(word_start, start - word_start));
      word_start = -1;
    }
  }
  if (word_start >= 0) each(text.substr(word_start));
}

double rounded_score(double score) { return std::round(score * 1000.0) / 1000.0; }

std::string make_snippet(std::string_view text, const std::vector<std::string>& terms) {
  size_t p = first_term_at(text, terms);
  // Lower-casing can change byte lengths: take the nearest character start
  // at or before the match in the stored text.
  p = std::min(p, text.size());
  while (p > 0 && p < text.size() && (static_cast<unsigned char>(text[p]) & 0xC0) == 0x80) --p;
  size_t start = p == 0 ? 0 : back_chars(text, p, 60);
  size_t end = forward_chars(text, start, 140);

  // In one pass: line breaks become spaces, and runs of spaces one space.
  std::string_view window = trim_space(text.substr(start, end - start));
  std::string_view ellipsis = "\u2026";
  std::string snippet;
  snippet.reserve(window.size() + 2 * ellipsis.size());
  if (start > 0) snippet += ellipsis;
  bool after_space = false;
  for (char c : window) {
    if (c == '\n') c = ' ';
    if (c == ' ' && after_space) continue;
    after_space = c == ' ';
    snippet.push_back(c);
  }
  if (end < text.size()) snippet += ellipsis;
  return snippet;
}

}  // namespace tavro
