#include "zelko/paths.h"

#include <cstdlib>
#include <string_view>

#include "zelko/ready_line.h"

#ifndef TAVRO_PROJECT_DIR
#define TAVRO_PROJECT_DIR ""
#endif

namespace tavro {

namespace {

std::optional<std::filesystem::path> unicode_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !valid_utf8(value)) return std::nullopt;
  return std::filesystem::path(value);
}

// The fixed system locations of a Node.js runtime.
std::optional<std::filesystem::path> system_node() {
  for (const char* candidate : {"/usr/local/bin/node", "/usr/bin/node"}) {
    std::error_code ignored;
    if (std::filesystem::exists(candidate, ignored)) return std::filesystem::path(candidate);
  }
  return std::nullopt;
}

}  // namespace

std::optional<ZelkoPaths> resolve_zelko_paths() {
  auto node = unicode_variable("TAVRO_ZELKO_NODE");
  auto entry = unicode_variable("TAVRO_ZELKO_ENTRY");
  if (node && entry) return ZelkoPaths{*node, *entry};

  std::filesystem::path project = TAVRO_PROJECT_DIR;
  if (project.empty()) return std::nullopt;
  std::filesystem::path script = project / "zelko" / "server.js";
  std::error_code ignored;
  if (!std::filesystem::exists(script, ignored)) return std::nullopt;
  auto found = system_node();
  if (!found) return std::nullopt;
  return ZelkoPaths{*found, script};
}

}  // namespace tavro
