// The word rules and the scoring of keyword search, shared by every way of
// finding the matches.
#pragma once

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

// The note's score, or a negative value when some term met neither the title
// nor the text. `text_bytes` is the length of the note's stored text.
double score_from_matches(const std::vector<TermMatch>& matches, size_t text_bytes);

// The score as answered: three decimals, halves away from zero.
double rounded_score(double score);

// Up to 140 characters of the text around the first term found in it, with
// 60 characters before the match and "…" where the text was cut.
std::string make_snippet(std::string_view text, const std::vector<std::string>& terms);

}  // namespace tavro
