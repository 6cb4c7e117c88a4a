// The MCP server entry for AI apps from each state of its environment.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "agents/mcp_server_setup.h"
#include "support/call_harness.h"
#include "support/temp_home.h"
#include "support/source_paths.h"

namespace tavro {
namespace {

const char* kInstructions =
    "Add this to your AI app's MCP config (Claude Desktop: ~/.config/Claude/claude_desktop_config.json; Claude "
    "Code: `claude mcp add`), then restart the app. This runs Tavro's LOCAL MCP server on this machine: it stays on "
    "your computer, talks to your local Ollama if you have one, and enforces your AI-access rules. Nothing is "
    "published to any registry.";

TEST(McpServerSetup, the_entry_follows_the_two_variables_only_together) {
  struct Case {
    const char* name;
    std::optional<std::string> node, entry;
    std::optional<std::filesystem::path> found;
    std::string command, script;
  };
  const std::string built = "/src/tavro/zelko/mcp/tavro-mcp.js";
  const std::vector<Case> cases = {
      {"both set: taken verbatim", "/opt/tavro/tavro-node", "/opt/tavro/zelko/mcp/tavro-mcp.js", "/usr/bin/node",
       "/opt/tavro/tavro-node", "/opt/tavro/zelko/mcp/tavro-mcp.js"},
      {"both set to odd text", " n\\ode ", "", std::nullopt, " n\\ode ", ""},
      {"only the entry: ignored", std::nullopt, "/opt/x.js", "/home/u/.nvm/versions/node/v20/bin/node",
       "/home/u/.nvm/versions/node/v20/bin/node", built},
      {"only the runtime: ignored", "/opt/node", std::nullopt, "/usr/local/bin/node", "/usr/local/bin/node", built},
      {"neither, no Node.js found", std::nullopt, std::nullopt, std::nullopt, "node", built},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json setup = mcp_server_setup({c.node, c.entry, "/home/u", "/src/tavro", c.found});
    json server = setup["config"]["mcpServers"]["tavro"];
    EXPECT_EQ(server["command"], c.command);
    EXPECT_EQ(server["args"], json::array({c.script}));
    EXPECT_EQ(server["env"], json({{"TAVRO_HOME", "/home/u/.tavro"}, {"OLLAMA_HOST", "http://127.0.0.1:11434"}}));
    EXPECT_EQ(json::parse(setup["configText"].get<std::string>()), setup["config"]);
    EXPECT_EQ(setup["instructions"], kInstructions);
  }
}

TEST(McpServerSetup, the_text_lists_members_in_byte_order_with_doubled_backslashes) {
  json setup = mcp_server_setup({"C:\\node.exe", "/m.js", "/h", "/src", std::nullopt});
  EXPECT_EQ(setup["configText"],
            "{\n  \"mcpServers\": {\n    \"tavro\": {\n      \"args\": [\n        \"/m.js\"\n      ],\n      "
            "\"command\": \"C:\\\\node.exe\",\n      \"env\": {\n        \"OLLAMA_HOST\": \"http://127.0.0.1:11434\",\n"
            "        \"TAVRO_HOME\": \"/h/.tavro\"\n      }\n    }\n  }\n}");
}

class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(McpServerSetup, the_model_server_is_the_one_set_else_the_programs_own_else_the_usual_one) {
  struct Case {
    const char* name;
    json settings;
    std::optional<std::string> env;
    std::string address;
  };
  const std::vector<Case> cases = {
      {"set in the model settings", {{"ollamaHost", "http://10.0.0.5:11500/"}}, "http://10.0.0.2:11434",
       "http://10.0.0.5:11500"},
      {"a bare port set", {{"ollamaHost", " 11500 "}}, std::nullopt, "http://127.0.0.1:11500"},
      {"a host without a scheme", {{"ollamaHost", "gpu.lan:11434"}}, std::nullopt, "http://gpu.lan:11434"},
      {"none set: the environment", {{"ollamaHost", nullptr}}, "HTTPS://box:1", "HTTPS://box:1"},
      {"an empty setting: the environment", {{"ollamaHost", "  "}}, "10.0.0.2:11434", "http://10.0.0.2:11434"},
      {"settings not an object, no environment", json::array(), std::nullopt, "http://127.0.0.1:11434"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(model_server_address(c.settings, c.env), c.address);
  }
  json setup = mcp_server_setup({"/n", "/m.js", "/h", "/src", std::nullopt, "http://10.0.0.5:11500"});
  EXPECT_EQ(setup["config"]["mcpServers"]["tavro"]["env"]["OLLAMA_HOST"], "http://10.0.0.5:11500");
}

TEST(McpServerSetup, the_command_reads_the_environment_and_ignores_the_programs_own_data_folder) {
  testing::TempHome temp;
  EnvVar home_override("TAVRO_HOME", "/elsewhere/data");
  EnvVar ollama("OLLAMA_HOST", "http://10.0.0.2:11434");
  EnvVar node("TAVRO_MCP_NODE", "/opt/t/tavro-node");
  EnvVar entry("TAVRO_MCP_ENTRY", "/opt/t/tavro-mcp.js");
  json server = testing::call_command("claude_mode_config").value()["config"]["mcpServers"]["tavro"];
  EXPECT_EQ(server["command"], "/opt/t/tavro-node");
  EXPECT_EQ(server["args"], json::array({"/opt/t/tavro-mcp.js"}));
  EXPECT_EQ(server["env"]["TAVRO_HOME"], (temp.home() / ".tavro").string());
  EXPECT_EQ(server["env"]["OLLAMA_HOST"], "http://10.0.0.2:11434") << "the program's own model server address";

  EnvVar bad_node("TAVRO_MCP_NODE", "/opt/\xff/node");
  json fallback = testing::call_command("claude_mode_config").value()["config"]["mcpServers"]["tavro"];
  EXPECT_EQ(fallback["args"], json::array({std::string(tavro::test::kSourceDir) + "/zelko/mcp/tavro-mcp.js"}))
      << "a variable that is not Unicode counts as unset, and its partner falls back with it";
}

}  // namespace
}  // namespace tavro
