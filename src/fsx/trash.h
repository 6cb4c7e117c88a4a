// Moving entries to the desktop's trash (the freedesktop trash, through GIO).
#pragma once

#include <filesystem>
#include <string>

namespace tavro {

// Moves the file or folder (a link itself, not its target) to the trash, from
// where the user can restore it. Where there is no trash for it, nothing is
// removed and the failure is answered. Returns an empty text on success.
std::string move_to_trash(const std::filesystem::path& path);

}  // namespace tavro
