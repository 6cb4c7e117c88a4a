// The entry with which an AI app starts the local MCP server on this
// computer, as an object, as ready-to-paste JSON text and with a paragraph of
// instructions.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

// What the entry is built from, so a test can give every input.
struct McpSetupInputs {
  std::optional<std::string> mcp_node;   // TAVRO_MCP_NODE, when set and valid UTF-8
  std::optional<std::string> mcp_entry;  // TAVRO_MCP_ENTRY, likewise
  std::filesystem::path home;
  std::filesystem::path checkout;
  std::optional<std::filesystem::path> found_node;
};

json mcp_server_setup(const McpSetupInputs& inputs);

// From the environment, the home folder and the Node.js search, afresh on
// every call.
json claude_mode_config();

}  // namespace tavro
