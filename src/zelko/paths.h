// Where the Node.js runtime and the Zelko script are.
#pragma once

#include <filesystem>
#include <optional>

namespace tavro {

struct ZelkoPaths {
  std::filesystem::path node;
  std::filesystem::path entry;
};

// TAVRO_ZELKO_NODE and TAVRO_ZELKO_ENTRY when both are set; otherwise the
// checkout's zelko/server.js with a Node.js found on this machine.
std::optional<ZelkoPaths> resolve_zelko_paths();

}  // namespace tavro
