#include "packs/pack_library.h"

#include "lib/atomic_file.h"
#include "packs/fork_queue.h"
#include "packs/pack_view.h"
#include "stores/data_folder.h"
#include "stores/json_store.h"
#include "zelko/call.h"
#include "zelko/connection.h"

namespace tavro {

namespace {

json pack_summary(const json& entry) {
  json state = member_copy(entry, "state");
  json counts = member_copy(entry, "counts");
  bool has_total = state.is_object() && state.contains("totalAvailable");
  bool has_added = state.is_object() && state.contains("added");
  return {{"id", member_copy(entry, "id")},
          {"name", member_copy(entry, "name")},
          {"by", member_copy(entry, "attribution")},
          {"desc", member_copy(entry, "description")},
          {"niches", member_copy(entry, "niches")},
          {"total", has_total ? state["totalAvailable"] : member_copy(counts, "memories")},
          {"added", has_added ? state["added"] : json(0)},
          {"files", member_copy(counts, "files")}};
}

json stored_library() {
  json stored = read_json_or_default(kPacksFile, json::array());
  json recommended = json::array();
  if (stored.is_array())
    for (const json& entry : stored) recommended.push_back(member_copy(entry, "id"));
  return {{"packs", stored}, {"recommended", recommended}, {"registries", json::array()}};
}

// A pick made here that the server has not taken (still queued, or one the
// server's pack has no fork for) stays with the stored entry.
bool keeps_own_pick(const json& entry, const json& view) {
  json fork = member_copy(entry, "fork");
  if (member_copy(fork, "queued") == json(true)) return true;
  return member_copy(fork, "answered").is_string() && !member_copy(member_copy(view, "fork"), "answered").is_string();
}

}  // namespace

void remember_pack_view(const json& view) {
  json id = member_copy(view, "id");
  if (!id.is_string()) return;
  StoreLock lock(data_file_path(kPacksFile));
  json stored = read_json_or_default(kPacksFile, json::array());
  if (!stored.is_array()) stored = json::array();
  json kept = view;
  bool placed = false;
  for (json& entry : stored) {
    if (!entry_has_id(entry, id.get<std::string>())) continue;
    if (keeps_own_pick(entry, view)) kept["fork"] = entry["fork"];
    if (entry == kept) return;
    entry = kept;
    placed = true;
  }
  if (!placed) stored.push_back(std::move(kept));
  write_json_pretty(kPacksFile, stored);
}

bool entry_has_id(const json& entry, const std::string& id) {
  return member_copy(entry, "id") == json(id);
}

json list_packs() {
  if (!zelko_is_running()) return stored_library();
  deliver_queued_fork_answers();
  ZelkoCallResult listed = zelko_call("packs_list", json::object(), 20);
  json packs = member_copy(listed.data, "packs");
  if (!listed.ok() || !packs.is_array()) return stored_library();
  json summaries = json::array();
  for (const json& entry : packs) summaries.push_back(pack_summary(entry));
  bool has_recommended = listed.data.contains("recommended");
  return {{"packs", summaries},
          {"recommended", has_recommended ? listed.data["recommended"] : json::array()},
          {"registries", json::array()}};
}

std::optional<json> find_pack(const std::string& id) {
  if (zelko_is_running()) {
    ZelkoCallResult got = zelko_call("pack_get", {{"id", id}}, 20);
    json pack = member_copy(got.data, "pack");
    if (got.ok() && pack.is_object()) {
      json view = build_pack_view(pack);
      remember_pack_view(view);
      return view;
    }
  }
  json stored = read_json_or_default(kPacksFile, json::array());
  if (stored.is_array())
    for (const json& entry : stored)
      if (entry_has_id(entry, id)) return entry;
  return std::nullopt;
}

Result load_pack(const std::string& id) {
  std::optional<json> pack = find_pack(id);
  if (!pack) return Result::fail(kUnknownPackText);
  return json{{"pack", std::move(*pack)}};
}

Result get_pack(std::string id) {
  if (zelko_is_running()) deliver_queued_fork_answers();
  return load_pack(id);
}

}  // namespace tavro
