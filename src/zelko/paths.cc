/*
 * Settles the runtime and the script as a pair. The two environment variables count only when both
 * are set and valid UTF-8; one alone is dropped, and both paths then come from the checkout and
 * the machine, or there is no result.
 */
#include "zelko/paths.h"

#include <cstdlib>

#include "zelko/node_finder.h"
#include "zelko/ready_line.h"

namespace tavro {

namespace {

std::optional<std::filesystem::path> unicode_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !valid_utf8(value)) return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace

std::optional<ZelkoPaths> resolve_zelko_paths() {
  auto node = unicode_variable("TAVRO_ZELKO_NODE");
  auto entry = unicode_variable("TAVRO_ZELKO_ENTRY");
  if (node && entry) return ZelkoPaths{*node, *entry};

  std::filesystem::path checkout = checkout_dir();
  if (checkout.empty()) return std::nullopt;
  std::filesystem::path script = checkout / "zelko" / "server.js";
  // With an error code the lookup cannot throw; a failed one counts as a missing script.
  std::error_code ignored;
  if (!std::filesystem::exists(script, ignored)) return std::nullopt;
  auto found = find_node_executable();
  if (!found) return std::nullopt;
  return ZelkoPaths{*found, script};
}

}  // namespace tavro
