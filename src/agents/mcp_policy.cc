#include "agents/mcp_policy.h"

#include <algorithm>
#include <filesystem>

#include "agents/shared_tables.h"
#include "lib/args.h"
#include "lib/atomic_file.h"
#include "lib/unicode_text.h"
#include "stores/data_folder.h"
#include "stores/json_store.h"

namespace tavro {

namespace {

constexpr const char* kUnknownActionText = "Unknown action.";

// The members of mcp.json and their types, the table our MCP server and the
// page read too, so all three call the same file mistyped.
const json& policy_rules() {
  static const json rules = json::parse(mcp_policy_rules_json());
  return rules;
}

std::string shares_nothing(const std::string& why) {
  return why + ", so AI apps are shown nothing. " + policy_rules()["fixHint"].get<std::string>();
}

bool fits(const std::string& type, const json& value) {
  if (type == "boolean") return value.is_boolean();
  if (type == "switches")
    return value.is_object() && std::all_of(value.begin(), value.end(), [](const json& on) { return on.is_boolean(); });
  if (type == "texts")
    return value.is_array() && std::all_of(value.begin(), value.end(), [](const json& item) { return item.is_string(); });
  return false;
}

// Why a member of the wrong type makes the value no policy, or empty: a
// restriction typed wrongly must never switch itself off.
std::string mistyped_member(const json& value) {
  if (!value.is_object()) return "";
  for (const json& member : policy_rules()["members"]) {
    const std::string name = member["name"];
    if (value.contains(name) && !fits(member["type"], value[name]))
      return "mcp.json's \"" + name + "\" should be " + member["wanted"].get<std::string>();
  }
  return "";
}

// What the file holds: nothing, a JSON value, or bytes that are not JSON.
struct StoredPolicy {
  bool unreadable = false;
  json value;
};

StoredPolicy read_stored_policy() {
  std::filesystem::path path = data_file_path(kMcpPolicyFile);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) && !ec) return {false, default_mcp_policy()};
  std::optional<json> value = read_json_file(path);
  if (!value) return {true, json()};
  return {false, *value};
}

json policy_reply(json policy) {
  return {{"policy", std::move(policy)}, {"tools", mcp_tool_catalogue()}, {"kinds", memory_kinds()}};
}

void repair(json& policy) {
  for (const char* key : {"blockedWords", "privateFolders"})
    if (!policy.contains(key) || !policy[key].is_array()) policy[key] = json::array();
  for (const char* key : {"tools", "kinds"})
    if (!policy.contains(key) || !policy[key].is_object()) policy[key] = json::object();
}

void add_once(json& list, const std::string& text) {
  if (std::find(list.begin(), list.end(), json(text)) == list.end()) list.push_back(text);
}

void remove_all(json& list, const std::string& text) {
  json kept = json::array();
  for (const json& item : list)
    if (!(item.is_string() && item.get<std::string>() == text)) kept.push_back(item);
  list = std::move(kept);
}

bool known_action(const std::string& action) {
  static const char* const kActions[] = {"setEnabled", "setTool",   "setKind",     "addWord",
                                         "removeWord", "addFolder", "removeFolder"};
  return std::any_of(std::begin(kActions), std::end(kActions),
                     [&](const char* name) { return action == name; });
}

void apply_action(json& policy, const McpAction& a) {
  bool on = a.enabled.value_or(true);
  if (a.action == "setEnabled") {
    policy["enabled"] = on;
  } else if (a.action == "setTool") {
    if (a.tool) policy["tools"][*a.tool] = on;
  } else if (a.action == "setKind") {
    if (a.kind) policy["kinds"][*a.kind] = on;
  } else if (a.action == "addWord") {
    if (!a.text) return;
    std::string word = lower_text(trim_space(*a.text));
    if (!word.empty()) add_once(policy["blockedWords"], word);
  } else if (a.action == "removeWord") {
    if (a.text) remove_all(policy["blockedWords"], *a.text);
  } else if (a.action == "addFolder") {
    if (a.text) add_once(policy["privateFolders"], *a.text);
  } else if (a.action == "removeFolder") {
    if (a.text) remove_all(policy["privateFolders"], *a.text);
  }
}

template <typename T>
std::optional<T> optional_field(const json& value, const char* key) {
  auto it = value.find(key);
  if (it == value.end() || it->is_null()) return std::nullopt;
  try {
    return convert_member<T>(*it);
  } catch (const ArgMismatch& m) {
    throw ArgMismatch(std::string(m.what()) + " for field `" + key + "`");
  }
}

}  // namespace

void from_json(const json& value, McpAction& a) {
  if (!value.is_object())
    throw ArgMismatch("invalid type: " + describe_json_value(value) + ", expected struct McpAction");
  auto action = value.find("action");
  if (action == value.end()) throw ArgMismatch("missing field `action`");
  a.action = convert_member<std::string>(*action);
  a.enabled = optional_field<bool>(value, "enabled");
  a.tool = optional_field<std::string>(value, "tool");
  a.kind = optional_field<std::string>(value, "kind");
  a.text = optional_field<std::string>(value, "text");
}

json default_mcp_policy() {
  return {{"enabled", true}, {"tools", json::object()}, {"kinds", json::object()},
          {"blockedWords", json::array()}, {"privateFolders", json::array()}};
}

json mcp_tool_catalogue() {
  static const char* const kTools[][3] = {
      {"search_notes", "Search your notes", "Notes"},
      {"read_note", "Read full notes", "Notes"},
      {"related_notes", "See related notes", "Notes"},
      {"recent_notes", "List recent notes", "Notes"},
      {"list_tags", "See your tags", "Notes"},
      {"ask_notes", "Ask questions answered from your notes", "Notes"},
      {"recall_memories", "Recall memories", "Memories"},
      {"get_memory_source", "Open a memory's source note", "Memories"},
      {"memory_stats", "See memory statistics", "Memories"},
      {"update_memory", "Suggest memory updates (you approve them)", "Memories"},
      {"forget_memory", "Suggest forgetting memories (you approve them)", "Memories"},
      {"create_note", "Create new notes", "Writing"},
  };
  json tools = json::array();
  for (const auto& t : kTools) tools.push_back({{"id", t[0]}, {"label", t[1]}, {"group", t[2]}});
  return tools;
}

json memory_kinds() { return {"fact", "preference", "decision", "event", "relationship", "insight"}; }

json get_mcp_policy() {
  StoredPolicy stored = read_stored_policy();
  std::string why;
  if (stored.unreadable) why = "mcp.json cannot be read as JSON";
  else if (!stored.value.is_object() && !stored.value.is_null()) why = "mcp.json does not hold a policy";
  else why = mistyped_member(stored.value);
  if (why.empty()) return policy_reply(stored.value.is_null() ? json::object() : std::move(stored.value));
  json nothing = default_mcp_policy();
  nothing["enabled"] = false;
  json reply = policy_reply(std::move(nothing));
  reply["error"] = shares_nothing(why);
  return reply;
}

Result set_mcp_policy(McpAction args) {
  if (!known_action(args.action)) return Result::fail(kUnknownActionText);
  StoreLock lock(data_file_path(kMcpPolicyFile));
  StoredPolicy stored = read_stored_policy();
  if (stored.unreadable) return Result::fail(shares_nothing("mcp.json cannot be read as JSON"));
  json policy = std::move(stored.value);
  if (policy.is_null()) policy = json::object();
  if (!policy.is_object())
    return Result::fail(std::string("mcp.json holds a JSON ") + policy.type_name() +
                        " instead of a policy; it was left as it is.");
  if (std::string why = mistyped_member(policy); !why.empty()) return Result::fail(shares_nothing(why));
  repair(policy);
  apply_action(policy, args);
  std::string failure = write_json_pretty(kMcpPolicyFile, policy);
  if (!failure.empty()) return Result::fail("Could not save mcp.json: " + failure);
  return get_mcp_policy();
}

}  // namespace tavro
