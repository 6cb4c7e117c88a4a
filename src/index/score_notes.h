// The ranking of keyword search over a word index: the best notes that all
// terms meet.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "index/search_index.h"

namespace tavro {

struct ScoredNote {
  size_t note;  // position in the index
  double score;
};

// The best `limit` of the notes that all `terms` (at least one) meet, best
// first; equal scores keep index order.
std::vector<ScoredNote> score_notes(const NoteSearchIndex& words,
                                    const std::vector<std::string>& terms, size_t limit);

}  // namespace tavro
