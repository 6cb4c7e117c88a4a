#include "agents/mcp_server_setup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "lib/unicode_text.h"
#include "stores/data_folder.h"
#include "stores/json_store.h"
#include "zelko/node_finder.h"

namespace tavro {

namespace {

constexpr const char* kDefaultOllamaHost = "http://127.0.0.1:11434";
constexpr const char* kDesktopConfigPath = "~/.config/Claude/claude_desktop_config.json";
// The model settings that our server keeps in the data folder.
constexpr const char* kModelSettingsFile = "local-models.json";

bool all_digits(std::string_view text) {
  return !text.empty() && text.size() <= 5 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool has_http_scheme(std::string_view text) {
  auto starts = [&](std::string_view scheme) {
    return text.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), text.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  };
  return starts("http://") || starts("https://");
}

std::string cleaned_host(std::string_view typed) {
  std::string host(trim_space(typed));
  if (all_digits(host)) host = "http://127.0.0.1:" + host;
  else if (!has_http_scheme(host)) host = "http://" + host;
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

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

std::string model_server_address(const json& model_settings, const std::optional<std::string>& env_host) {
  if (model_settings.is_object()) {
    auto set = model_settings.find("ollamaHost");
    if (set != model_settings.end() && set->is_string() && !trim_space(set->get<std::string>()).empty())
      return cleaned_host(set->get<std::string>());
  }
  if (env_host && !trim_space(*env_host).empty()) return cleaned_host(*env_host);
  return kDefaultOllamaHost;
}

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
                  {{"TAVRO_HOME", lossy_utf8((in.home / ".tavro").string())}, {"OLLAMA_HOST", in.model_host}}}};
  json config = {{"mcpServers", {{"tavro", server}}}};
  // Every text in it is valid UTF-8, so writing it cannot fail.
  std::string text = config.dump(2);
  return {{"config", config}, {"configText", text}, {"instructions", instructions()}};
}

json claude_mode_config() {
  return mcp_server_setup({unicode_env("TAVRO_MCP_NODE"), unicode_env("TAVRO_MCP_ENTRY"),
                           home_dir_or_root(), checkout_dir(), find_node_executable(),
                           model_server_address(read_json_or_default(kModelSettingsFile, json::object()),
                                                unicode_env("OLLAMA_HOST"))});
}

}  // namespace tavro
