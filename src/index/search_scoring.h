// The word rules and the scoring of keyword search, shared by every way of
// finding the matches.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavro {

// The lower-cased query split at white space, double quotes removed, empty
// pieces dropped. Order matters: the last term also matches as a prefix.
std::vector<std::string> search_terms(std::string_view lowered_query);

// Calls `each` for every word of the text: a maximal run of letters
// (Alphabetic) and numbers (Numeric categories). The text must be UTF-8.
void for_each_word(std::string_view text, const std::function<void(std::string_view)>& each);

// How one term met one note.
struct TermMatch {
  bool in_title = false;  // in the title or the file name's base
  unsigned hits = 0;  // matching words of the text, each occurrence counted
};

// What one term adds to a note's raw score, or a negative value when it met
// neither the title nor the text; it never falls as the hits grow. A note's
// score is the sum over its terms, in term order, times `length_factor` of
// its text. Inline, since a search weighs many notes once per term.
inline double term_points(const TermMatch& match) {
  if (!match.in_title && match.hits == 0) return -1;
  double points = 0;
  if (match.in_title) points += 3.0;
  if (match.hits > 0) points += 1.0 + 0.25 * std::min(match.hits, 8u);
  return points;
}

// Longer texts weigh less: `text_bytes` is the length of the stored text.
inline double length_factor(size_t text_bytes) {
  return 0.6 + 0.4 / (1.0 + static_cast<double>(text_bytes) / 4000.0);
}

// The score as answered: three decimals, halves away from zero.
double rounded_score(double score);

// Up to 140 characters of the text around the first term found in it, with
// 60 characters before the match and "…" where the text was cut.
std::string make_snippet(std::string_view text, const std::vector<std::string>& terms);

}  // namespace tavro
