// A word index over one built notes index, made on its first search and kept
// as long as that index lives, so that a search looks words up instead of
// lower-casing and splitting every note again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "index/notes_index.h"

namespace tavro {

struct WordPostings {
  std::vector<std::string> words;  // sorted, distinct
  // For each word: the notes (by position in the index) that have it, with
  // the number of times for text words.
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> notes;
};

struct NoteSearchIndex {
  WordPostings text;
  WordPostings title;  // words of the title and of the file name's base
  std::vector<size_t> text_bytes;  // stored text length of each note
};

NoteSearchIndex build_note_search_index(const NotesIndex& index);

// The word index of `index`, built once per index.
std::shared_ptr<const NoteSearchIndex> note_search_index(
    const std::shared_ptr<const NotesIndex>& index);

struct ScoredNote {
  size_t note;  // position in the index
  double score;
};

// The best `limit` of the notes that all terms meet, best first; equal
// scores keep index order.
std::vector<ScoredNote> score_notes(const NoteSearchIndex& words,
                                    const std::vector<std::string>& terms, size_t limit);

}  // namespace tavro
