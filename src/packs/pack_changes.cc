#include "packs/pack_changes.h"

#include "lib/atomic_file.h"
#include "packs/fork_queue.h"
#include "packs/pack_library.h"
#include "packs/pack_view.h"
#include "stores/data_folder.h"
#include "stores/json_store.h"
#include "stores/path_scope.h"
#include "zelko/call.h"
#include "zelko/connection.h"

namespace tavro {

namespace {

// Sets the pick on every stored entry of the pack, queued for the server when
// it could not take it. The file is written back whatever matched.
void keep_pick(const std::string& id, const std::string& which, bool queue) {
  StoreLock lock(data_file_path(kPacksFile));
  json stored = read_json_or_default(kPacksFile, json::array());
  if (stored.is_array()) {
    for (json& entry : stored) {
      if (!entry_has_id(entry, id)) continue;
      json& fork = entry["fork"];
      if (fork.is_null()) fork = json::object();
      if (!fork.is_object()) continue;
      fork["answered"] = which;
      if (queue) fork["queued"] = true;
    }
  }
  write_json_pretty(kPacksFile, stored);
}

}  // namespace

Result answer_fork(std::string id, std::string which) {
  PickSent sent = PickSent::unreachable;
  if (zelko_is_running()) {
    deliver_queued_fork_answers();
    sent = send_fork_pick(id, which);
  }
  if (sent != PickSent::sent) keep_pick(id, which, sent == PickSent::unreachable);
  return load_pack(id);
}

Result pack_add_memories(std::string id, std::vector<std::string> memory_ids,
                         std::optional<std::string> root) {
  if (zelko_is_running()) {
    deliver_queued_fork_answers();
    json params = {{"id", id}, {"memoryIds", memory_ids}, {"root", root ? json(*root) : json(nullptr)}};
    ZelkoCallResult added = zelko_call("pack_add_memories", params, 20);
    if (added.ok() && added.data.is_object() && added.data.contains("added")) {
      json view = build_pack_view(member_copy(added.data, "pack"));
      remember_pack_view(view);
      return json{{"added", added.data["added"]}, {"pack", std::move(view)}};
    }
  }
  std::optional<json> pack = find_pack(id);
  if (!pack) return Result::fail(kUnknownPackText);
  return json{{"added", 0}, {"pack", std::move(*pack)}, {"unavailable", true}};
}

Result pack_install_file(std::string id, std::string file_id, std::string folder) {
  AllowedPath allowed = check_path_allowed(folder);
  if (!allowed) return Result::fail(allowed.error);
  if (!zelko_is_running()) return Result::fail(kInstallUnavailableText);
  json params = {{"fileId", file_id}, {"folder", allowed.path.string()}, {"id", id}};
  ZelkoCallResult installed = zelko_call("pack_install_file", params, 20);
  if (!installed.ok()) return Result::fail(*installed.error);
  return installed.data;
}

}  // namespace tavro
