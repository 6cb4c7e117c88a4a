// The command build_index: the notes index of one root as JSON.
#pragma once

#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

// Immediate command; the build itself runs off the main thread. Rejects with
// the path scope check's text.
Result build_index(const Call& call, std::string root, std::optional<bool> force);

}  // namespace tavro
