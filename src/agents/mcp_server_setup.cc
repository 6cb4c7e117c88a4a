#include "agents/mcp_server_setup.h"

#include <cstdlib>

#include "lib/unicode_text.h"
#include "stores/data_folder.h"
#include "zelko/node_finder.h"

namespace tavro {

namespace {

constexpr const char* kOllamaHost = "http://127.0.0.1:11434";
constexpr const char* kDesktopConfigPath = "%APPDATA%\\Claude\\claude_desktop_config.json";

std::optional<std::string> unicode_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

std::string instructions() {
  return std::string("Add this to your AI app's MCP config (Claude Desktop: ") + kDesktopConfigPath +
         "; Claude Code: `claude mcp add`), then restart the app. This runs Tavro's LOCAL MCP server "
         "on this machine: it stays on your computer, talks to your local Ollama if you have one, and "
         "enforces your AI-access rules. Nothing is published to any registry.";
}

}  // namespace

json mcp_server_setup(const McpSetupInputs& in) {
  std::string command;
  std::string script;
  // The two variables describe one installation; a lone one is not trusted.
  if (in.mcp_node && in.mcp_entry) {
    command = *in.mcp_node;
    script = *in.mcp_entry;
  } else {
    script = lossy_utf8((in.checkout / "zelko/mcp/tavro-mcp.js").string());
    command = in.found_node ? lossy_utf8(in.found_node->string()) : "node";
  }
  json server = {{"command", command},
                 {"args", json::array({script})},
                 {"env",
                  {{"TAVRO_HOME", lossy_utf8((in.home / ".tavro").string())}, {"OLLAMA_HOST", kOllamaHost}}}};
  json config = {{"mcpServers", {{"tavro", server}}}};
  // Every text in it is valid UTF-8, so writing it cannot fail.
  std::string text = config.dump(2);
  return {{"config", config}, {"configText", text}, {"instructions", instructions()}};
}

json claude_mode_config() {
  return mcp_server_setup({unicode_env("TAVRO_MCP_NODE"), unicode_env("TAVRO_MCP_ENTRY"),
                           home_dir_or_root(), checkout_dir(), find_node_executable()});
}

}  // namespace tavro
