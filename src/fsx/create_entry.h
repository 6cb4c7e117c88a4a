// Making a new note or folder from the page.
#pragma once

#include "fsx/entry_args.h"
#include "lib/command.h"

namespace tavro {

// Immediate command: {path, type, name, ok}. A taken name rejects with a text
// holding "already exists", which callers that try further names rely on.
Result create_entry(CreateArgs args);

inline constexpr const char* kNameTakenText = "A file or folder with that name already exists.";

}  // namespace tavro
