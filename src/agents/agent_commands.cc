/*
 * Reads and changes the background agents' settings through the server when it answers with
 * agents, and through the local store otherwise. Each change command gives with_server_or_locally
 * both the route's parameters and a callback that edits one agent's record. The callback runs only
 * on the local road, inside change_locally, which locks, loads, edits, writes and then builds the
 * view from the same store. A callback that throws leaves before the write, so the file keeps its
 * old content.
 */
#include "agents/agent_commands.h"

#include <functional>
#include <optional>
#include <stdexcept>

#include "agents/agents_store.h"
#include "lib/atomic_file.h"
#include "lib/unicode_text.h"
#include "stores/data_folder.h"
#include "stores/json_store.h"
#include "zelko/call.h"
#include "zelko/connection.h"

namespace tavro {

namespace {

constexpr uint64_t kAgentTimeoutSeconds = 20;
constexpr size_t kActivityKept = 20;

// The server's reply when it speaks for the agents, else nothing.
std::optional<json> server_agents(std::string_view route, const json& params) {
  if (!zelko_is_running()) return std::nullopt;
  ZelkoCallResult result = zelko_call(route, params, kAgentTimeoutSeconds);
  if (result.ok() && result.data.is_object() && result.data.contains("agents")) return result.data;
  return std::nullopt;
}

// Guards edits that must set a key: a record of another JSON type, such as a list, throws here
// instead of being replaced. agent_entry has already turned null into an object.
json& settable(json& record, const std::string& id) {
  if (!record.is_object())
    throw std::runtime_error("the record of agent " + id + " in agents.json is not an object");
  return record;
}

// One local read-change-write of agents.json, under its lock.
json change_locally(const std::string& id, const std::function<void(json& record)>& change) {
  // The lock must come before the load and last past the write; otherwise two changes could start
  // from the same content and the later write would drop the earlier one.
  StoreLock lock(data_file_path(kAgentsFile));
  AgentsRead read = load_agents_store();
  // A store with a problem is shown but not written, so the file stays as it is.
  if (!read.problem.empty()) return agents_view(read.store, now_ms(), read.problem);
  json store = std::move(read.store);
  change(agent_entry(store, id));
  write_json_pretty(kAgentsFile, store);
  return agents_view(store, now_ms());
}

json with_server_or_locally(std::string_view route, const json& params, const std::string& id,
                            const std::function<void(json& record)>& change) {
  if (auto answer = server_agents(route, params)) return *answer;
  return change_locally(id, change);
}

bool is_builtin_rule(const std::string& agent, const std::string& rule_id) {
  for (const json& row : builtin_agents()) {
    if (row["id"] != agent) continue;
    for (const json& rule : row["builtinRules"])
      if (rule.value("id", "") == rule_id) return true;
  }
  return false;
}

}  // namespace

json list_agents() {
  if (auto answer = server_agents("agents_list", json::object())) return *answer;
  AgentsRead read = load_agents_store();
  return agents_view(read.store, now_ms(), read.problem);
}

json set_agent(std::string id, bool on) {
  return with_server_or_locally("agent_set", {{"id", id}, {"enabled", on}}, id, [&](json& entry) {
    json& record = settable(entry, id);
    record["enabled"] = on;
    if (!record.contains("activity") || !record["activity"].is_array()) record["activity"] = json::array();
    json& activity = record["activity"];
    // The time is stored unsigned because agent_view accepts only an unsigned ts; a signed one in
    // memory would be read as 0.
    json line = {{"ts", static_cast<uint64_t>(now_ms())}, {"text", on ? "Turned on" : "Turned off"}};
    activity.insert(activity.begin(), std::move(line));
    // New lines go in front, so when a 21st comes in, the oldest is cut off at the end.
    if (activity.size() > kActivityKept) activity.erase(activity.begin() + kActivityKept, activity.end());
  });
}

json set_agent_rules(std::string id, std::vector<std::string> custom) {
  return with_server_or_locally("agent_set_rules", {{"id", id}, {"custom", custom}}, id, [&](json& entry) {
    json& record = settable(entry, id);
    std::vector<std::string> texts;
    for (const std::string& text : custom) {
      std::string trimmed(trim_space(text));
      if (!trimmed.empty()) texts.push_back(std::move(trimmed));
    }
    json existing = record.contains("customRules") && record["customRules"].is_array() ? record["customRules"]
                                                                                       : json::array();
    auto given = [&](const json& text) {
      return text.is_string() && std::find(texts.begin(), texts.end(), text.get<std::string>()) != texts.end();
    };
    json rules = json::array();
    // Stored rules that are still wanted keep their id and enabled flag and come first, in their
    // old order; new texts follow.
    for (const json& rule : existing)
      if (rule.is_object() && rule.contains("text") && given(rule["text"])) rules.push_back(rule);
    json kept = rules;
    auto is_kept = [&](const std::string& text) {
      for (const json& rule : kept)
        if (rule["text"] == text) return true;
      return false;
    };
    int64_t now = now_ms();
    // The counter is the list's current length: with two rules kept, new ones get counters 2 and
    // 3, so ids made in the same millisecond differ.
    for (const std::string& text : texts)
      if (!is_kept(text))
        rules.push_back({{"id", custom_rule_id(now, rules.size())}, {"text", text}, {"enabled", true}});
    record["customRules"] = std::move(rules);
  });
}

json set_agent_rule_enabled(std::string id, std::string rule_id, bool enabled) {
  json params = {{"id", id}, {"ruleId", rule_id}, {"enabled", enabled}};
  return with_server_or_locally("agent_toggle_rule", params, id, [&](json& entry) {
    if (is_builtin_rule(id, rule_id)) {
      json& record = settable(entry, id);
      // Built-in rules are switched by listing the disabled ids. The id is dropped first and added
      // back only when disabling, so disabling twice lists it once.
      json kept = json::array();
      if (record.contains("disabledBuiltinRules") && record["disabledBuiltinRules"].is_array())
        for (const json& item : record["disabledBuiltinRules"])
          if (item != rule_id) kept.push_back(item);
      if (!enabled) kept.push_back(rule_id);
      record["disabledBuiltinRules"] = std::move(kept);
      return;
    }
    if (!entry.is_object() || !entry.contains("customRules") || !entry["customRules"].is_array()) return;
    for (json& rule : entry["customRules"])
      if (rule.is_object() && rule.contains("id") && rule["id"] == rule_id) rule["enabled"] = enabled;
  });
}

json delete_agent_rule(std::string id, std::string rule_id) {
  return with_server_or_locally("agent_delete_rule", {{"id", id}, {"ruleId", rule_id}}, id, [&](json& entry) {
    if (!entry.is_object() || !entry.contains("customRules") || !entry["customRules"].is_array()) return;
    // Only custom rules are removed; a rule without an id matches nothing and is kept.
    json kept = json::array();
    for (const json& rule : entry["customRules"])
      if (!(rule.is_object() && rule.contains("id") && rule["id"] == rule_id)) kept.push_back(rule);
    entry["customRules"] = std::move(kept);
  });
}

}  // namespace tavro
