// The build_index answer as JSON text: {root, count, capped, files, tags,
// backlinks}, members in that order. Written directly rather than through a
// JSON value, since a large index answers megabytes; the text is the same
// that the records' to_json would give.
#pragma once

#include <string>

#include "index/notes_index.h"

namespace tavro {

std::string index_answer_text(const NotesIndex& index);

}  // namespace tavro
