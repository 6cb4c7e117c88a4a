// Blanks out a note's code: fenced blocks, then inline spans, each replaced
// by one blank, as the fenced_code and inline_code note patterns match them.
// A plain scan rather than the pattern engine: a note has hundreds of short
// spans, and a pattern call per span costs more than reading the note.
#pragma once

#include <string>

namespace tavro {

// `text` must be valid UTF-8; it is rewritten in its own buffer.
void blank_out_code(std::string& text);

}  // namespace tavro
