/*
 * Turns each command's arguments into route parameters and hands them to bridge_call through one
 * of three helpers. relay answers one fallback for both a stopped server and a failed call,
 * relay_telling answers a failed call with its own error text, and openclaw_step also settles the
 * ok flag. claudemode_action alone checks the server itself and picks its route from a table. The
 * only shared state is a few constants, so nothing here depends on the order of the commands.
 */
#include "agents/agent_relays.h"

#include <cstdint>
#include <string_view>

#include "zelko/bridge_call.h"
#include "zelko/connection.h"

namespace tavro {

namespace {

// A code rather than a sentence; through relay it is also the answer when a running server's call
// fails.
constexpr const char* kBrainOffline = "brain_offline";
constexpr const char* kLocalServiceDown = "Tavro's local service is not running yet. Try again in a moment.";

// Passed to bridge_call as the callback for failed calls, and called directly by openclaw_step to
// build its answer for a stopped server.
json failure_text(const std::string& error) { return {{"ok", false}, {"error", error}}; }

// A route whose answer without data is the same whether the server is down
// or the call failed.
json relay(std::string_view route, const json& params, uint64_t seconds, const json& fallback) {
  return bridge_call(route, params, seconds, fallback);
}

// A route whose failed call is answered with the call's own error text.
json relay_telling(std::string_view route, const json& params, uint64_t seconds, const json& when_down) {
  return bridge_call(route, params, seconds, when_down, failure_text);
}

json openclaw_fallback() {
  return {{"connected", false}, {"detected", false}, {"installed", false}, {"error", kBrainOffline}};
}

// The sign-in steps mark a served object as done, unless the server itself
// said it was not.
json openclaw_step(std::string_view route, const json& params) {
  json answer = bridge_call(route, params, 30, failure_text(kLocalServiceDown), failure_text);
  // Only an exact false keeps its value: {"a": 1} becomes {"a": 1, "ok": true}, while {"ok":
  // false} stays. Both failure answers carry ok false, so a failure is not turned into a success.
  // An answer that is not an object passes unchanged.
  if (answer.is_object() && !(answer.contains("ok") && answer["ok"] == json(false))) answer["ok"] = true;
  return answer;
}

// Built at program start, so the commands must not be called from another file's static
// initialiser, where this may not exist yet.
const json kNotRunning = {{"ok", false}, {"unavailable", true}};

}  // namespace

json ai_apps_state() {
  json totals = {{"connected", 0}, {"installed", 0}, {"actionable", 0}, {"total", 0}};
  return relay("ai_apps_state", json::object(), 20,
               {{"serverName", "tavro"}, {"apps", json::array()}, {"totals", totals}, {"error", kBrainOffline}});
}

json ai_app_set(std::string app_id, bool connected) {
  // The fallback repeats the app id, so a failure can still be tied to the app it was about.
  json fallback = {{"ok", false}, {"error", kBrainOffline}, {"changedAppId", app_id}};
  return relay("ai_app_set", {{"appId", app_id}, {"connected", connected}}, 60, fallback);
}

json ai_app_probe() { return relay("ai_app_probe", json::object(), 30, {{"ok", false}, {"error", kBrainOffline}}); }

json openclaw_state() { return relay("openclaw_state", json::object(), 15, openclaw_fallback()); }

json openclaw_set(bool connected) {
  return relay("openclaw_set", {{"connected", connected}}, 45, openclaw_fallback());
}

json openclaw_windows_connect_start() { return openclaw_step("openclaw_windows_connect_start", json::object()); }

json openclaw_windows_connect_finish(std::string code, std::optional<std::string> state) {
  json params = {{"code", code}};
  // An absent state is left out of the parameters, not sent as null.
  if (state) params["state"] = *state;
  return openclaw_step("openclaw_windows_connect_finish", params);
}

json claudemode_inventory(std::optional<bool> force) {
  // Used for a stopped server only: a failed call answers just ok and error, without these lists.
  json down = {{"enabled", false},
               {"artifacts", {{"total", 0}, {"byType", json::object()}, {"broken", 0}}},
               {"findings", json::array()},
               {"artifactList", json::array()},
               {"unavailable", true}};
  return relay_telling("claudemode_inventory", {{"force", force.value_or(false)}}, 30, down);
}

json claudemode_action(std::string op, std::string key, std::optional<std::string> name) {
  struct Op {
    const char* op;
    const char* route;
    int enabled;  // -1: not sent
  };
  static const Op kOps[] = {{"pin", "claudemode_pin", -1},
                            {"dismiss", "claudemode_dismiss", -1},
                            {"shadowDiff", "claudemode_shadow_diff", -1},
                            {"drift", "claudemode_drift_diff", -1},
                            {"pluginOn", "claudemode_plugin_set", 1},
                            {"pluginOff", "claudemode_plugin_set", 0}};
  const json down = {{"unavailable", true}};
  const Op* chosen = nullptr;
  // Matches op exactly, letter case included; chosen stays null for an unknown op, which is
  // reported only further down.
  for (const Op& candidate : kOps)
    if (op == candidate.op) chosen = &candidate;
  // A stopped server is told before the op is looked at.
  if (!zelko_is_running()) return down;
  // This must come before chosen is used below, where a null pointer would be followed.
  if (chosen == nullptr) return {{"error", "unknown claudemode op"}, {"unavailable", true}};
  json params = {{"key", key}};
  // pluginOn and pluginOff share one route and differ only in this flag: 1 is sent as true, 0 as
  // false, and -1 leaves the key out.
  if (chosen->enabled >= 0) params["enabled"] = chosen->enabled == 1;
  if (name) params["name"] = *name;
  return relay_telling(chosen->route, params, 120, down);
}

json claude_mcp_list() {
  return relay_telling("claude_mcp_list", json::object(), 15, {{"servers", json::array()}, {"unavailable", true}});
}

json openaimode_inventory(std::optional<bool> force) {
  json fallback = {{"enabled", false},
                   {"artifacts", {{"total", 0}, {"byType", json::object()}, {"bySyncClass", json::object()},
                                  {"broken", 0}}},
                   {"findings", json::array()},
                   {"artifactList", json::array()},
                   {"unavailable", true}};
  return relay("openaimode_inventory", {{"force", force.value_or(false)}}, 90, fallback);
}

json openaimode_apply_bridge(json operation, std::optional<bool> dry_run) {
  // Without an explicit false the call is a dry run. The value is settled once, so the request and
  // the fallback name the same mode.
  bool dry = dry_run.value_or(true);
  json fallback = {{"ok", false}, {"dryRun", dry}, {"unavailable", true},
                   {"error", "The local bridge service is unavailable."}};
  return relay("openaimode_apply_bridge", {{"operation", std::move(operation)}, {"dryRun", dry}}, 120, fallback);
}

// `overwrite` says the user confirmed replacing a file at dest_zip (the save
// dialog asks); without it our server never writes over one.
json claude_export(json selection, json include_mcp, std::string dest_zip, std::optional<bool> overwrite) {
  json params = {{"selection", std::move(selection)}, {"includeMcp", std::move(include_mcp)}, {"destZip", dest_zip},
                 {"overwrite", overwrite.value_or(false)}};
  json down = {{"ok", false}, {"unavailable", true}, {"error", "Tavro brain is unavailable"}};
  return relay_telling("claude_export", params, 120, down);
}

json claude_import_preview(std::string zip_path) {
  return relay_telling("claude_import_preview", {{"zipPath", zip_path}}, 60, kNotRunning);
}

json claude_import_apply(std::string zip_path, json decisions) {
  return relay_telling("claude_import_apply", {{"zipPath", zip_path}, {"decisions", std::move(decisions)}}, 120,
                       kNotRunning);
}

json claude_import_undo(std::string backup_dir) {
  return relay_telling("claude_import_undo", {{"backupDir", backup_dir}}, 60, kNotRunning);
}

json agent_keys_list() {
  return relay("agent_keys_list", json::object(), 20, {{"keys", json::array()}, {"unavailable", true}});
}

json agent_key_issue(std::optional<std::string> name, std::optional<std::string> client) {
  // An absent name or client is sent as an explicit null, unlike the state and name that earlier
  // commands leave out.
  json params = {{"name", name ? json(*name) : json(nullptr)}, {"client", client ? json(*client) : json(nullptr)}};
  return relay("agent_key_issue", params, 20, kNotRunning);
}

json agent_key_revoke(std::string id) { return relay("agent_key_revoke", {{"id", id}}, 20, kNotRunning); }

json agent_key_rotate(std::string id) { return relay("agent_key_rotate", {{"id", id}}, 20, kNotRunning); }

}  // namespace tavro
