/*
 * Loads the agents' saved settings from agents.json, edits them in memory and joins them with the
 * built-in agent table into the view that callers receive. load_agents_store brings the accepted
 * file formats to one shape, an object of records keyed by agent id, and answers a problem text
 * for content it cannot use. agent_entry then gives one record to edit, and agents_view builds a
 * view for each table row. Locking and writing are left to the caller.
 */
#include "agents/agents_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "agents/shared_tables.h"
#include "stores/data_folder.h"
#include "stores/json_store.h"

namespace tavro {

namespace {

const json& shared_agents_table() {
  static const json table = json::parse(background_agents_json());
  return table;
}

// Gives the stamp for the ids of list-format rules. While the file is unchanged, repeated loads
// make the same ids, so an id shown earlier still finds its rule. 5 seconds and 250,000,000
// nanoseconds give 5250.
int64_t modified_ms(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return now_ms();
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// Turns a list of agents into records keyed by id; entries without a text id are skipped, and of
// two with the same id the later wins.
json legacy_store(const json& list, int64_t stamp) {
  json agents = json::object();
  for (const json& element : list) {
    if (!element.is_object() || !element.contains("id") || !element["id"].is_string()) continue;
    json rules = json::array();
    if (element.contains("custom") && element["custom"].is_array()) {
      for (const json& text : element["custom"]) {
        if (!text.is_string()) continue;
        // Counters restart at 0 for each agent, so two agents can hold the same rule id; an id has
        // meaning only together with its agent.
        rules.push_back({{"id", custom_rule_id(stamp, rules.size())}, {"text", text}, {"enabled", true}});
      }
    }
    // Only an explicit false turns the agent off; a missing or odd value leaves it on.
    bool off = element.contains("on") && element["on"] == json(false);
    agents[element["id"].get<std::string>()] = {{"enabled", !off},
                                                {"customRules", std::move(rules)},
                                                {"disabledBuiltinRules", json::array()},
                                                {"activity", json::array()}};
  }
  return {{"agents", std::move(agents)}};
}

json array_member(const json& record, const char* key) {
  if (record.is_object() && record.contains(key) && record[key].is_array()) return record[key];
  return json::array();
}

json text_or_null(const json& rule, const char* key) {
  if (rule.is_object() && rule.contains(key)) return rule[key];
  return nullptr;
}

json agent_view(const json& row, const json& record, int64_t now) {
  json disabled = json::array();
  for (const json& id : array_member(record, "disabledBuiltinRules"))
    if (id.is_string()) disabled.push_back(id);
  json activity = array_member(record, "activity");

  json rules = json::array();
  for (const json& rule : row["builtinRules"]) {
    json id = rule.value("id", "");
    bool off = std::find(disabled.begin(), disabled.end(), id) != disabled.end();
    rules.push_back({{"id", id}, {"text", rule["text"]}, {"enabled", !off}, {"builtin", true}});
  }
  for (const json& rule : array_member(record, "customRules")) {
    bool off = rule.is_object() && rule.contains("enabled") && rule["enabled"] == json(false);
    rules.push_back({{"id", text_or_null(rule, "id")}, {"text", text_or_null(rule, "text")},
                     {"enabled", !off}, {"builtin", false}});
  }
  // builtins takes only the enabled built-in texts, while custom takes the custom texts whether
  // enabled or not.
  json builtins = json::array();
  json custom = json::array();
  for (const json& rule : rules) {
    if (rule["builtin"] == json(true)) {
      if (rule["enabled"] == json(true)) builtins.push_back(rule["text"]);
    } else {
      custom.push_back(rule["text"]);
    }
  }

  std::string last = "-";
  if (!activity.empty()) {
    const json& line = activity[0];
    std::string text = line.is_object() && line.contains("text") && line["text"].is_string()
                           ? line["text"].get<std::string>()
                           : "";
    int64_t ts = line.is_object() && line.contains("ts") && line["ts"].is_number_unsigned()
                     ? static_cast<int64_t>(line["ts"].get<uint64_t>())
                     : 0;
    // A time ahead of now counts as age 0. With ts 1000 and now 121000 the age is 120000, and the
    // text ends in "2m ago".
    last = text + " \u00b7 " + age_text(now > ts ? now - ts : 0);
  }
  // Shows ten lines at most, newest first as set_agent stores them, though the store may hold
  // more.
  json first = json::array();
  for (size_t i = 0; i < activity.size() && i < 10; ++i) first.push_back(activity[i]);

  bool enabled = record.is_object() && record.contains("enabled") && record["enabled"].is_boolean()
                     ? record["enabled"].get<bool>()
                     : row["defaultEnabled"].get<bool>();
  bool supports = row["supportsRules"] == json(true);
  return {{"id", row["id"]},
          {"name", row["name"]},
          {"desc", row["desc"]},
          {"enabled", enabled},
          {"on", enabled},
          {"last", last},
          {"editsFiles", row["editsFiles"]},
          {"supportsRules", supports},
          {"rules", supports ? rules : json(nullptr)},
          {"rulePlaceholder", row["rulePlaceholder"]},
          {"placeholder", row["rulePlaceholder"]},
          {"builtins", builtins},
          {"custom", custom},
          {"activity", first}};
}

}  // namespace

json builtin_agents() { return shared_agents_table()["agents"]; }

std::string custom_rule_id(int64_t ms, size_t counter) {
  return "c" + std::to_string(ms) + std::to_string(counter);
}

AgentsRead load_agents_store() {
  std::string path = data_file_path(kAgentsFile).string();
  const std::string hint = shared_agents_table()["unreadableHint"];
  json empty = {{"agents", json::object()}};
  std::error_code ec;
  // Only a file known to be missing is a fresh start. When the check itself fails, ec is set and
  // the read below decides, so a file out of reach is not taken for an empty store.
  if (!std::filesystem::exists(path, ec) && !ec) return {std::move(empty), ""};
  std::optional<json> read = read_json_file(path);
  if (!read) {
    bool opens = static_cast<bool>(std::ifstream(path, std::ios::binary));
    return {std::move(empty), std::string(opens ? "agents.json is not valid JSON" : "agents.json cannot be read") +
                                  ", so no background agent runs. " + hint};
  }
  json value = std::move(*read);
  if (value.is_object() && value.contains("agents") && value["agents"].is_object()) return {std::move(value), ""};
  if (value.is_array()) return {legacy_store(value, modified_ms(path)), ""};
  // null, or an object without agents, counts as a store not yet filled: there is no problem text,
  // so a later change may write.
  if (value.is_null() || (value.is_object() && !value.contains("agents"))) return {std::move(empty), ""};
  return {std::move(empty), "agents.json does not hold the agents' settings, so no background agent runs. " + hint};
}

json& agent_entry(json& store, const std::string& id) {
  if (!store.contains("agents")) store["agents"] = json::object();
  json& agents = store["agents"];
  if (!agents.contains(id)) {
    bool on = false;
    for (const json& row : builtin_agents())
      if (row["id"] == id && row["defaultEnabled"].is_boolean()) on = row["defaultEnabled"].get<bool>();
    agents[id] = {{"enabled", on},
                  {"customRules", json::array()},
                  {"disabledBuiltinRules", json::array()},
                  {"activity", json::array()}};
  }
  // null becomes an object so that keys can be set; other wrong types are left for the caller to
  // check. The reference points into store and lasts only while that entry stays in place.
  json& record = agents[id];
  if (record.is_null()) record = json::object();
  return record;
}

json agents_view(const json& store, int64_t now, const std::string& problem) {
  json agents = store.contains("agents") && store["agents"].is_object() ? store["agents"] : json::object();
  json views = json::array();
  for (const json& row : builtin_agents()) {
    std::string id = row["id"];
    json view = agent_view(row, agents.contains(id) ? agents[id] : json::object(), now);
    // With a problem, each agent is shown off whatever the table's defaults say, to agree with the
    // text that none runs.
    if (!problem.empty()) view["enabled"] = view["on"] = false;
    views.push_back(std::move(view));
  }
  json answer = {{"agents", std::move(views)}};
  if (!problem.empty()) answer["error"] = problem;
  return answer;
}

// Division rounds down: 7,199,999 ms is "1h ago". From 24 up to 48 hours the answer is
// "yesterday", by elapsed time and not by calendar day, and 172,800,000 ms gives "2d ago".
std::string age_text(int64_t age) {
  if (age < 45'000) return "just now";
  if (age < 3'600'000) return std::to_string(age / 60'000) + "m ago";
  if (age < 86'400'000) return std::to_string(age / 3'600'000) + "h ago";
  if (age < 172'800'000) return "yesterday";
  return std::to_string(age / 86'400'000) + "d ago";
}

}  // namespace tavro
