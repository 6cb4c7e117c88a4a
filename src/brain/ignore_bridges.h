// The commands that tie hiding and showing notes to our Zelko server's index
// and memories: the route does the work when it can, else the rule is kept
// locally and a fallback answers.
#pragma once

#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

json ignore_cascade(std::string path, std::optional<std::string> kind,
                    std::optional<bool> remove_memories);
json unignore_reprocess(std::string path, std::optional<std::string> kind,
                        std::optional<std::string> root);
json ignore_suggest(std::string root);
json source_states(std::string folder);
json ignore_memory_count(std::string path, std::optional<std::string> kind);

inline constexpr std::string_view kMemoriesKeptText =
    "The memories of this item were not removed: the local AI brain is not running.";

}  // namespace tavro
