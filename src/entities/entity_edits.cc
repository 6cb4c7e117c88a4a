#include "entities/entity_edits.h"

#include <array>

#include "entities/optional_json.h"
#include "memories/memory_route.h"

namespace tavro {

namespace {

constexpr uint64_t kEditSeconds = 120;
constexpr uint64_t kManualAddSeconds = 300;

// How the Zelko call words a time-out, a refused or dropped connection and a
// failed send; matched byte for byte, in this order.
constexpr std::array<std::string_view, 6> kBusyPhrases = {
    "timed out", "timeout", "error sending request", "Connection refused", "connection closed", "channel closed"};

bool reads_as_busy(const std::string& error) {
  for (std::string_view phrase : kBusyPhrases)
    if (error.find(phrase) != std::string::npos) return true;
  return false;
}

json failure(std::string error) { return {{"ok", false}, {"error", std::move(error)}}; }

}  // namespace

json call_entity_op(std::string_view route, json params, uint64_t timeout_seconds) {
  MemoryRouteAnswer answer = memory_route(route, params, timeout_seconds);
  if (answer.down) return failure("The brain is not running. Start it and try again.");
  if (!answer.error) return std::move(answer.data);
  if (reads_as_busy(*answer.error))
    return failure("The brain is busy finishing a background task. Try again in a moment.");
  return failure(std::move(*answer.error));
}

json entity_confirm(std::optional<std::string> key, std::optional<int64_t> id) {
  return call_entity_op("entity_confirm", {{"key", or_null(key)}, {"id", or_null(id)}}, kEditSeconds);
}

json entity_rename(std::optional<std::string> key, std::optional<int64_t> id, std::string name) {
  return call_entity_op("entity_rename", {{"key", or_null(key)}, {"id", or_null(id)}, {"name", std::move(name)}},
                        kEditSeconds);
}

json entity_retype(std::optional<std::string> key, std::optional<int64_t> id, std::string type) {
  return call_entity_op("entity_retype", {{"key", or_null(key)}, {"id", or_null(id)}, {"type", std::move(type)}},
                        kEditSeconds);
}

json entity_delete(std::optional<std::string> key, std::optional<int64_t> id) {
  return call_entity_op("entity_delete", {{"key", or_null(key)}, {"id", or_null(id)}}, kEditSeconds);
}

json entity_merge(std::optional<std::string> survivor_key, std::optional<int64_t> survivor_id,
                  std::optional<std::string> loser_key, std::optional<int64_t> loser_id,
                  std::optional<std::string> keep_name) {
  json params = {{"survivorKey", or_null(survivor_key)}, {"survivorId", or_null(survivor_id)},
                 {"loserKey", or_null(loser_key)},       {"loserId", or_null(loser_id)},
                 {"keepName", or_null(keep_name)}};
  return call_entity_op("entity_merge", std::move(params), kEditSeconds);
}

json entity_detach(std::optional<std::string> key, std::optional<int64_t> id, int64_t memory_id) {
  return call_entity_op("entity_detach", {{"key", or_null(key)}, {"id", or_null(id)}, {"memoryId", memory_id}},
                        kEditSeconds);
}

json entity_add_relationship(std::string from_key, std::string to_key, std::string relation) {
  json params = {{"fromKey", std::move(from_key)}, {"toKey", std::move(to_key)}, {"relation", std::move(relation)}};
  return call_entity_op("entity_add_relationship", std::move(params), kEditSeconds);
}

json entity_set_relationship(int64_t rel_id, std::string state) {
  return call_entity_op("entity_set_relationship", {{"relId", rel_id}, {"state", std::move(state)}}, kEditSeconds);
}

json entity_manual_add(std::string name, std::optional<std::string> type, std::optional<std::string> root) {
  json params = {{"name", std::move(name)}, {"type", or_null(type)}, {"root", or_null(root)}};
  return call_entity_op("entity_manual_add", std::move(params), kManualAddSeconds);
}

}  // namespace tavro
