// The command search_notes: the notes of a root that hold the words typed,
// from our Zelko server when it answers, else from the cached notes index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

// Never fails: every outcome is an answer object.
ordered_json search_notes(std::string root, std::string q, std::optional<uint64_t> limit);

// The same search over the root's local notes index only.
ordered_json search_notes_local(const std::string& root, const std::string& q, uint64_t limit);

}  // namespace tavro
