// The commands of AI apps, OpenClaw, the Claude and Codex setups, setup
// export and import, and agent keys: each hands its arguments to the server
// route that does the work and answers its data, or its own fallback.
#pragma once

#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

json ai_apps_state();
json ai_app_set(std::string app_id, bool connected);
json ai_app_probe();

json openclaw_state();
json openclaw_set(bool connected);
json openclaw_windows_connect_start();
// `state` is the sign-in's own, from the callback link; the server refuses a
// code that does not come with the state its start issued.
json openclaw_windows_connect_finish(std::string code, std::optional<std::string> state);

json claudemode_inventory(std::optional<bool> force);
json claudemode_action(std::string op, std::string key, std::optional<std::string> name);
json claude_mcp_list();

json openaimode_inventory(std::optional<bool> force);
json openaimode_apply_bridge(json operation, std::optional<bool> dry_run);

json claude_export(json selection, json include_mcp, std::string dest_zip, std::optional<bool> overwrite);
json claude_import_preview(std::string zip_path);
json claude_import_apply(std::string zip_path, json decisions);
json claude_import_undo(std::string backup_dir);

json agent_keys_list();
json agent_key_issue(std::optional<std::string> name, std::optional<std::string> client);
json agent_key_revoke(std::string id);
json agent_key_rotate(std::string id);

}  // namespace tavro
