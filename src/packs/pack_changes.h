// What the user takes from a pack: the pick of its fork, its memories, its
// file as a note.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/command.h"

namespace tavro {

inline constexpr const char* kInstallUnavailableText =
    "Playbook files cannot be installed right now. Try again in a moment.";

// Answers the pack after the pick. Without the server the pick is kept in
// packs.json and queued for it.
Result answer_fork(std::string id, std::string which);
Result pack_add_memories(std::string id, std::vector<std::string> memory_ids,
                         std::optional<std::string> root);
// The folder must be a full path inside the path scope.
Result pack_install_file(std::string id, std::string file_id, std::string folder);

}  // namespace tavro
