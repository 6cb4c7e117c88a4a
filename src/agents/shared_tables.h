// The agent tables the program shares with the Zelko server and the page,
// built in from the server's data files (zelko/agents/*.json).
#pragma once

#include <string_view>

namespace tavro {

// background_agents.json: the catalogue of built-in agents and the hint
// shown when agents.json cannot be read.
std::string_view background_agents_json();

// mcp_policy.json: each member of mcp.json with its type, and the fix hint.
std::string_view mcp_policy_rules_json();

}  // namespace tavro
