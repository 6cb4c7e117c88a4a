// The command related_notes: the notes that link to an open note and up to
// eight notes related to it by shared tags and wiki links.
#pragma once

#include <string>

#include "index/notes_index.h"
#include "lib/command.h"

namespace tavro {

// The answer for the note at `path` (already normalised) of `index`, or
// nothing when the index has no such note.
std::optional<ordered_json> related_notes_answer(const NotesIndex& index, const std::string& path);

// Immediate command; the work runs off the main thread. Rejects with the path
// scope check's text or "Note not in index.".
Result related_notes(const Call& call, std::string root, std::string path);

}  // namespace tavro
