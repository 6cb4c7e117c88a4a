// Notes by meaning and duplicate notes, both our Zelko server's work; the
// duplicates fall back to grouping the local index by title.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "index/notes_index.h"
#include "lib/command.h"

namespace tavro {

inline constexpr std::string_view kSemanticOfflineText =
    "The local AI brain is offline; semantic search needs Ollama + the Tavro brain.";

ordered_json search_semantic(std::string root, std::string q, std::optional<uint64_t> limit);

// Rejects with the path scope check's text.
Result find_duplicates(std::string root);

// Notes whose lower-cased titles are equal, in groups of two or more.
ordered_json same_title_clusters(const NotesIndex& index);

}  // namespace tavro
