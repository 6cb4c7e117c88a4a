// Changes of the entity graph: each command hands its route's parameters to
// `call_entity_op`, which turns every failure into {ok: false, error} in
// words the page shows as they stand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/command.h"

namespace tavro {

// The route's data, or {ok: false, error}: the not-running text when the
// server is down, the busy text when the call's error reads as a time-out or
// a lost connection, else the error text unchanged. Never fails.
json call_entity_op(std::string_view route, json params, uint64_t timeout_seconds);

json entity_confirm(std::optional<std::string> key, std::optional<int64_t> id);
json entity_rename(std::optional<std::string> key, std::optional<int64_t> id, std::string name);
json entity_retype(std::optional<std::string> key, std::optional<int64_t> id, std::string type);
json entity_delete(std::optional<std::string> key, std::optional<int64_t> id);
json entity_merge(std::optional<std::string> survivor_key, std::optional<int64_t> survivor_id,
                  std::optional<std::string> loser_key, std::optional<int64_t> loser_id,
                  std::optional<std::string> keep_name);
json entity_detach(std::optional<std::string> key, std::optional<int64_t> id, int64_t memory_id);
json entity_add_relationship(std::string from_key, std::string to_key, std::string relation);
json entity_set_relationship(int64_t rel_id, std::string state);
json entity_manual_add(std::string name, std::optional<std::string> type, std::optional<std::string> root);

}  // namespace tavro
