// What the page asks before and while it previews a file a bot mentioned:
// which mentioned paths are real files it may load, and opening or saving a
// copy of one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/command.h"

namespace tavro {

inline constexpr size_t kPreviewStatMaxPaths = 60;
inline constexpr size_t kPreviewStatMaxBytes = 1024;

inline constexpr const char* kPreviewOpenRefusedText = "Tavro can only open files your bots made.";
inline constexpr const char* kPreviewSaveRefusedText = "Tavro can only save files your bots made.";
inline constexpr const char* kPreviewSaveTargetText = "Pick a regular folder to save into.";

json preview_stat(std::vector<std::string> paths, std::optional<std::vector<std::string>> bases);
json preview_open(std::string path);
json preview_save_as(std::string from, std::string to);
json preview_thumb(std::string path, std::optional<int64_t> size);

}  // namespace tavro
