#include "index/score_notes.h"

#include <random>

#include <gtest/gtest.h>

#include "index/search_index.h"

namespace tavro {
namespace {

IndexedNote note(std::string title, std::string text) {
  IndexedNote out;
  out.title = title;
  out.base = std::move(title);
  out.text = std::move(text);
  return out;
}

std::vector<size_t> ranked(const NoteSearchIndex& words, const std::vector<std::string>& terms,
                           size_t limit) {
  std::vector<size_t> out;
  for (const ScoredNote& hit : score_notes(words, terms, limit)) out.push_back(hit.note);
  return out;
}

TEST(ScoreNotes, a_long_note_named_by_the_term_beats_short_ones_that_only_mention_it) {
  NotesIndex index;
  index.notes.push_back(note("plan", std::string(5000, 'x') + " plan"));
  for (int i = 0; i < 5; ++i)
    index.notes.push_back(note("other", "plan plan plan plan plan plan plan plan"));
  NoteSearchIndex words = build_note_search_index(index);
  EXPECT_EQ(ranked(words, {"plan"}, 1), std::vector<size_t>{0});
  EXPECT_EQ(ranked(words, {"plan"}, 3), (std::vector<size_t>{0, 1, 2}));
}

// Notes of random lengths, hits and titles: however early a short list lets
// the search stop, it must be the head of the full ranking.
TEST(ScoreNotes, a_short_list_is_the_head_of_the_full_ranking) {
  const char* vocabulary[] = {"alpha", "alps", "beta", "gamma", "delta", "rare"};
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    NotesIndex index;
    for (int i = 0; i < 300; ++i) {
      std::string text;
      size_t length = rng() % 4000;
      while (text.size() < length) {
        unsigned pick = rng() % 100;
        text += pick < 2    ? "rare "
                : pick < 60 ? "filler "
                            : std::string(vocabulary[pick % 5]) + " ";
      }
      index.notes.push_back(note(rng() % 4 == 0 ? vocabulary[rng() % 6] : "untitled", text));
    }
    NoteSearchIndex words = build_note_search_index(index);
    for (std::vector<std::string> terms : std::vector<std::vector<std::string>>{
             {"alpha"}, {"al"}, {"beta", "gamma"}, {"rare"}, {"delta", "rare", "a"}, {"nothing"}}) {
      std::vector<ScoredNote> all = score_notes(words, terms, index.notes.size());
      for (size_t i = 1; i < all.size(); ++i)
        ASSERT_TRUE(all[i - 1].score > all[i].score ||
                    (all[i - 1].score == all[i].score && all[i - 1].note < all[i].note));
      std::vector<size_t> full;
      for (const ScoredNote& hit : all) full.push_back(hit.note);
      for (size_t limit : {1u, 2u, 8u, 20u}) {
        std::vector<size_t> head(full.begin(), full.begin() + std::min(limit, full.size()));
        EXPECT_EQ(ranked(words, terms, limit), head)
            << "seed " << seed << " " << terms[0] << " " << limit;
      }
    }
  }
}

}  // namespace
}  // namespace tavro
