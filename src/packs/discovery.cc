#include "packs/discovery.h"

#include <mutex>
#include <stdexcept>
#include <vector>

#include "lib/atomic_file.h"
#include "packs/pack_view.h"
#include "packs/server_reach.h"
#include "stores/data_folder.h"
#include "stores/json_store.h"
#include "zelko/call.h"
#include "zelko/connection.h"

namespace tavro {

namespace {

constexpr const char* kQueue = "queuedReactions";

json default_file() { return {{"niches", json::array()}, {"suggestions", json::array()}}; }

json file_state(const json& file) {
  return {{"agentEnabled", true},
          {"niches", member_copy(file, "niches")},
          {"suggestions", member_copy(file, "suggestions")}};
}

json server_state(const json& data) {
  return {{"agentEnabled", true},
          {"live", true},
          {"niches", data.contains("niches") ? data["niches"] : json::array()},
          {"summary", data.contains("summary") ? data["summary"] : json("")},
          {"suggestions", data["suggestions"]}};
}

// One read-change-write of discover.json. A file holding anything but an
// object (or null) is left as it is and the change fails.
template <typename Change>
void change_file(Change change) {
  StoreLock lock(data_file_path(kDiscoverFile));
  json file = read_json_or_default(kDiscoverFile, default_file());
  if (file.is_null()) file = json::object();
  if (!file.is_object()) throw std::runtime_error("discover.json does not hold an object; it was left as it is");
  change(file);
  write_json_pretty(kDiscoverFile, file);
}

// The server's latest niches and suggestions, kept for the file form.
void keep_for_offline(const json& data) {
  const json& suggestions = data["suggestions"];
  json niches = member_copy(data, "niches");
  if (!suggestions.is_array()) return;
  try {
    change_file([&](json& file) {
      file["suggestions"] = suggestions;
      if (niches.is_array()) file["niches"] = niches;
    });
  } catch (const std::runtime_error&) {
    // A file that is not ours to rewrite only misses the copy.
  }
}

json state(bool deliver) {
  if (zelko_is_running()) {
    if (deliver) deliver_queued_reactions();
    ZelkoCallResult got = zelko_call("discover_get", json::object(), 20);
    if (got.ok() && got.data.is_object() && got.data.contains("suggestions")) {
      keep_for_offline(got.data);
      return server_state(got.data);
    }
  }
  return file_state(read_json_or_default(kDiscoverFile, default_file()));
}

json reaction_params(const std::string& id, const std::string& stance,
                     const std::optional<std::string>& elaboration) {
  json params = {{"id", id}, {"stance", stance}};
  if (elaboration) params["elaboration"] = *elaboration;
  return params;
}

}  // namespace

json discover_state() { return state(true); }

json discover_react(std::string id, std::string stance, std::optional<std::string> elaboration) {
  json params = reaction_params(id, stance, elaboration);
  bool unreachable = true;
  if (zelko_is_running()) {
    deliver_queued_reactions();
    ZelkoCallResult reacted = zelko_call("discover_react", params, 120);
    if (reacted.ok()) {
      json data = reacted.data.is_object() ? reacted.data : json::object();
      return {{"fact", data.contains("fact") ? data["fact"] : json(nullptr)},
              {"memorySaved", data.contains("memorySaved") ? data["memorySaved"] : json(false)},
              {"state", state(false)}};
    }
    unreachable = server_unreachable(*reacted.error);
  }
  change_file([&](json& file) {
    json& suggestions = file["suggestions"];
    if (suggestions.is_array()) {
      json kept = json::array();
      for (const json& suggestion : suggestions)
        if (member_copy(suggestion, "id") != json(id)) kept.push_back(suggestion);
      suggestions = std::move(kept);
    }
    if (!unreachable) return;
    json& queue = file[kQueue];
    if (!queue.is_array()) queue = json::array();
    queue.push_back(params);
  });
  json answer = {{"fact", nullptr}, {"memorySaved", false}, {"needsBrain", true}, {"state", state(false)}};
  if (unreachable) answer["queued"] = true;
  return answer;
}

json discover_refresh(std::string root) {
  if (zelko_is_running()) {
    deliver_queued_reactions();
    ZelkoCallResult refreshed = zelko_call("discover_refresh", {{"force", true}, {"root", root}}, 180);
    if (refreshed.ok()) return refreshed.data;
  }
  return state(false);
}

void deliver_queued_reactions() {
  static std::mutex delivering;
  std::unique_lock only_one(delivering, std::try_to_lock);
  if (!only_one) return;
  json queue = member_copy(read_json_or_default(kDiscoverFile, default_file()), kQueue);
  if (!queue.is_array() || queue.empty()) return;
  std::vector<json> settled;
  for (const json& reaction : queue) {
    bool readable = member_copy(reaction, "id").is_string() && member_copy(reaction, "stance").is_string();
    if (readable) {
      ZelkoCallResult sent = zelko_call("discover_react", reaction, 120);
      if (!sent.ok() && server_unreachable(*sent.error)) break;
    }
    settled.push_back(reaction);
  }
  if (settled.empty()) return;
  try {
    change_file([&](json& file) {
      json& current = file[kQueue];
      if (!current.is_array()) return;
      for (const json& done : settled)
        for (auto it = current.begin(); it != current.end(); ++it)
          if (*it == done) {
            current.erase(it);
            break;
          }
      if (current.empty()) file.erase(kQueue);
    });
  } catch (const std::runtime_error&) {
    // The file changed into something else meanwhile; nothing to clear.
  }
}

}  // namespace tavro
