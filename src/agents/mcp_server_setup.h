// The entry with which an AI app starts the local MCP server on this
// computer, as an object, as ready-to-paste JSON text and with a paragraph of
// instructions. It carries the model server address the user set, so an AI
// app reaches the same server as the program.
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
  std::string model_host = "http://127.0.0.1:11434";  // the Ollama address the MCP server is to use
};

// The Ollama address in use: the one set in the model settings, else the
// program's own OLLAMA_HOST, else the usual one; a bare port is one on this
// computer and an address without a scheme speaks http.
std::string model_server_address(const json& model_settings, const std::optional<std::string>& env_host);

json mcp_server_setup(const McpSetupInputs& inputs);

// From the environment, the home folder, the model settings and the Node.js
// search, afresh on every call.
json claude_mode_config();

}  // namespace tavro
