// The entity graph's reads and its builds: each command sends its arguments
// to the Zelko route of its own name and answers the route's data, or its
// fixed fallback (marked `ready` false where the page tells the two apart)
// when the server is down or the call fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

json entities_list(std::optional<std::string> q, std::optional<std::string> type,
                   std::optional<std::string> status, std::optional<int64_t> limit,
                   std::optional<int64_t> offset, std::optional<bool> only_linked);
json entity_detail(std::optional<std::string> key, std::optional<int64_t> id);
json entity_bundle(std::optional<std::string> key, std::optional<int64_t> id,
                   std::optional<bool> include_hierarchy);
json entity_recall(std::optional<std::string> key, std::optional<int64_t> id,
                   std::optional<std::string> query, std::optional<std::string> root,
                   std::optional<bool> include_hierarchy);
json entity_types();

json entities_build(std::optional<bool> force);
json entities_extract(std::optional<std::string> root, std::optional<int64_t> max_notes);
json entities_resolve(std::string text, std::optional<std::string> root, std::optional<int64_t> limit);
json entity_merge_suggestions();

}  // namespace tavro
