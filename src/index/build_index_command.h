// The command build_index: the notes index of one root as JSON.
#pragma once

#include <optional>
#include <string>

#include "index/notes_index.h"
#include "lib/command.h"

namespace tavro {

// Immediate command; the build itself runs off the main thread. Rejects with
// the path scope check's text.
Result build_index(const Call& call, std::string root, std::optional<bool> force);

// {root, count, capped, files, tags, backlinks}, in that order.
ordered_json index_answer(const NotesIndex& index);

}  // namespace tavro
