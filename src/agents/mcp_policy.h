// The access policy of the local MCP server, kept in mcp.json of the data
// folder: which tools and memory kinds AI apps may use, blocked words and
// private folders. The program is the file's only writer.
#pragma once

#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

// One change of the policy, the `args` of set_mcp_policy.
struct McpAction {
  std::string action;
  std::optional<bool> enabled;
  std::optional<std::string> tool;
  std::optional<std::string> kind;
  std::optional<std::string> text;
};

void from_json(const json& value, McpAction& action);

json default_mcp_policy();
// The 12 tools of the MCP server, each {id, label, group}, in screen order.
json mcp_tool_catalogue();
// The six memory kinds the policy's `kinds` is keyed by.
json memory_kinds();

// The stored policy with the catalogue and the kinds. A file that is not JSON,
// holds no policy or has a member of the wrong type is answered as the
// policy the MCP server applies to it, sharing nothing, with an `error`
// saying why and how to mend it.
json get_mcp_policy();
// Applies one change under the store's lock and answers what get_mcp_policy
// answers afterwards. Refuses an unknown action, a file that does not hold a
// policy or has a mistyped member (it is left as it is) and a failed write.
Result set_mcp_policy(McpAction args);

inline constexpr const char* kMcpPolicyFile = "mcp.json";

}  // namespace tavro
