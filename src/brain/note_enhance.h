// The configured language model at work on notes: suggestions for one note,
// and answers to questions drawn from the notes.
#pragma once

#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

json note_enhance(std::string text, std::string kind);

// A given `root` is checked before the server reads any note under it.
json ask_notes(std::string question, std::optional<std::string> root);

}  // namespace tavro
