#include "packs/fork_queue.h"

#include <mutex>
#include <utility>
#include <vector>

#include "lib/atomic_file.h"
#include "packs/pack_library.h"
#include "packs/pack_view.h"
#include "packs/server_reach.h"
#include "stores/data_folder.h"
#include "stores/json_store.h"
#include "zelko/call.h"

namespace tavro {

namespace {

json text_or_empty(const json& value) { return value.is_string() ? value : json(""); }

bool is_queued(const json& entry) {
  json fork = member_copy(entry, "fork");
  return member_copy(fork, "queued") == json(true) && member_copy(fork, "answered").is_string() &&
         member_copy(entry, "id").is_string();
}

// Clears the mark of the entries whose pick is still the one delivered; a
// pick changed meanwhile stays queued.
void settle(const std::string& id, const std::string& which) {
  StoreLock lock(data_file_path(kPacksFile));
  json stored = read_json_or_default(kPacksFile, json::array());
  if (!stored.is_array()) return;
  bool changed = false;
  for (json& entry : stored) {
    if (!entry_has_id(entry, id) || !is_queued(entry) || entry["fork"]["answered"] != which) continue;
    entry["fork"].erase("queued");
    changed = true;
  }
  if (changed) write_json_pretty(kPacksFile, stored);
}

}  // namespace

PickSent send_fork_pick(const std::string& id, const std::string& which) {
  ZelkoCallResult got = zelko_call("pack_get", {{"id", id}}, 20);
  if (!got.ok()) return server_unreachable(*got.error) ? PickSent::unreachable : PickSent::no_fork;
  json forks = member_copy(member_copy(got.data, "pack"), "forks");
  if (!forks.is_array() || forks.empty()) return PickSent::no_fork;
  json fork_id = member_copy(forks[0], "id");
  json options = member_copy(forks[0], "options");
  size_t picked = which == "a" ? 0 : 1;
  if (!fork_id.is_string() || fork_id.get<std::string>().empty() || !options.is_array() ||
      options.size() <= picked)
    return PickSent::no_fork;
  json params = {{"id", id},
                 {"forkId", fork_id},
                 {"optionId", text_or_empty(member_copy(options[picked], "id"))},
                 {"remember", true}};
  ZelkoCallResult answer = zelko_call("pack_answer_fork", params, 20);
  bool lost = !answer.ok() && server_unreachable(*answer.error);
  return lost ? PickSent::unreachable : PickSent::sent;
}

void deliver_queued_fork_answers() {
  static std::mutex delivering;
  std::unique_lock only_one(delivering, std::try_to_lock);
  if (!only_one) return;
  json stored = read_json_or_default(kPacksFile, json::array());
  if (!stored.is_array()) return;
  std::vector<std::pair<std::string, std::string>> picks;
  for (const json& entry : stored) {
    if (!is_queued(entry)) continue;
    std::pair<std::string, std::string> pick{entry["id"], entry["fork"]["answered"]};
    bool seen = false;
    for (const auto& earlier : picks) seen = seen || earlier.first == pick.first;
    if (!seen) picks.push_back(std::move(pick));
  }
  for (const auto& [id, which] : picks) {
    if (send_fork_pick(id, which) == PickSent::unreachable) return;
    settle(id, which);
  }
}

}  // namespace tavro
