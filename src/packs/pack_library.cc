#include "packs/pack_library.h"

#include "packs/fork_queue.h"
#include "packs/pack_view.h"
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

}  // namespace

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
    if (got.ok() && pack.is_object()) return build_pack_view(pack);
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
