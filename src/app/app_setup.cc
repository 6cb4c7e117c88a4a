#include "app/app_setup.h"

#include <glib.h>

#include <cstdlib>

#include "app/deep_links.h"
#include "zelko/node_finder.h"
#include "zelko/supervision.h"

namespace tavro {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> first_existing(const fs::path& folder,
                                       std::initializer_list<const char*> candidates) {
  for (const char* candidate : candidates) {
    fs::path path = folder / candidate;
    std::error_code ec;
    if (fs::exists(path, ec)) return path;
  }
  return std::nullopt;
}

std::optional<std::string> process_variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr || !g_utf8_validate(value, -1, nullptr)) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::string strip_verbatim_prefix(const fs::path& path) {
  const std::string& text = path.native();
  char* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out = valid;
  g_free(valid);
  return out;
}

std::vector<EnvironmentChange> zelko_environment_changes(
    const EnvironmentLookup& lookup, const std::optional<fs::path>& program_folder,
    const std::optional<fs::path>& resource_folder) {
  std::vector<EnvironmentChange> changes;
  if (!lookup("TAVRO_ZELKO_NODE") && program_folder) {
    if (auto runtime = runtime_beside(*program_folder)) {
      std::string value = strip_verbatim_prefix(*runtime);
      changes.push_back({"TAVRO_ZELKO_NODE", value});
      changes.push_back({"TAVRO_MCP_NODE", value});
    }
  }
  if (resource_folder) {
    struct Script {
      const char* variable;
      std::initializer_list<const char*> candidates;
    };
    const Script scripts[] = {
        {"TAVRO_ZELKO_ENTRY", {"_up_/zelko/server.js", "zelko/server.js"}},
        {"TAVRO_MCP_ENTRY", {"_up_/zelko/mcp/tavro-mcp.js", "zelko/mcp/tavro-mcp.js"}},
    };
    for (const auto& script : scripts) {
      auto found = first_existing(*resource_folder, script.candidates);
      if (found && !lookup(script.variable))
        changes.push_back({script.variable, strip_verbatim_prefix(*found)});
    }
  }
  return changes;
}

void prepare_zelko_environment() {
  for (const auto& change :
       zelko_environment_changes(process_variable, program_dir(), resource_dir()))
    setenv(change.name.c_str(), change.value.c_str(), 1);
}

std::optional<std::string> app_setup(host::Desktop& app) {
  return app_setup(app, [](std::string_view version) { start_zelko_in_background(version); });
}

std::optional<std::string> app_setup(host::Desktop& app, const ZelkoStart& start) {
  for (const auto& link : app.start_links()) handle_link(app, link);
  app.listen("deep-link://new-url",
             [&app](const json& payload) { on_open_url_listener(app, payload); });
  start(TAVRO_VERSION);
  if (app.window_exists("main")) app.set_decorations("main", false);
  return std::nullopt;
}

}  // namespace tavro
