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

// A note's rank and the number of times it has a word (text words only).
using Posting = std::pair<uint32_t, uint32_t>;

struct WordPostings {
  std::vector<std::string> words;  // sorted, distinct
  // For each word: the notes that have it, by rank, ascending.
  std::vector<std::vector<Posting>> notes;
};

// Notes are numbered by rank: shortest stored text first, index order among
// equals, so that the length factor never rises with the rank.
struct NoteSearchIndex {
  WordPostings text;
  WordPostings title;  // words of the title and of the file name's base
  std::vector<uint32_t> note_at_rank;  // position in the index
  std::vector<double> length_factor_at_rank;
};

NoteSearchIndex build_note_search_index(const NotesIndex& index);

// The word index of `index`, built once per index.
std::shared_ptr<const NoteSearchIndex> note_search_index(
    const std::shared_ptr<const NotesIndex>& index);

}  // namespace tavro
