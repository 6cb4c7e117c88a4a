#include "entities/entity_relays.h"

#include "entities/optional_json.h"
#include "memories/memory_route.h"

namespace tavro {

namespace {

const json kNoEntities = {{"entities", json::array()}, {"total", 0}, {"reviewCount", 0},
                          {"ready", false}, {"types", json::array()}};

}  // namespace

json entities_list(std::optional<std::string> q, std::optional<std::string> type,
                   std::optional<std::string> status, std::optional<int64_t> limit,
                   std::optional<int64_t> offset, std::optional<bool> only_linked) {
  json params = {{"q", q.value_or("")},           {"type", type.value_or("")},
                 {"status", status.value_or("")}, {"limit", limit.value_or(50)},
                 {"offset", offset.value_or(0)},  {"onlyLinked", only_linked.value_or(false)}};
  MemoryRouteAnswer answer = memory_route("entities_list", params, 20);
  // A page without its list is no page: the screen would show an empty graph
  // as if it were ready.
  if (answer.ok() && answer.data.is_object() && answer.data.contains("entities")) return answer.data;
  return kNoEntities;
}

json entity_detail(std::optional<std::string> key, std::optional<int64_t> id) {
  return memory_relay("entity_detail", {{"key", or_null(key)}, {"id", or_null(id)}}, 20,
                      {{"entity", nullptr}, {"ready", false}});
}

json entity_bundle(std::optional<std::string> key, std::optional<int64_t> id,
                   std::optional<bool> include_hierarchy) {
  json params = {{"key", or_null(key)}, {"id", or_null(id)}, {"includeHierarchy", or_null(include_hierarchy)}};
  return memory_relay("entity_bundle", params, 20, {{"bundle", nullptr}, {"ready", false}});
}

json entity_recall(std::optional<std::string> key, std::optional<int64_t> id,
                   std::optional<std::string> query, std::optional<std::string> root,
                   std::optional<bool> include_hierarchy) {
  json params = {{"key", or_null(key)},   {"id", or_null(id)},
                 {"query", query.value_or("")}, {"root", or_null(root)},
                 {"includeHierarchy", or_null(include_hierarchy)}};
  return memory_relay("entity_recall", params, 90,
                      {{"entity", nullptr}, {"scope", json::array()}, {"memories", json::array()},
                       {"notes", json::array()}});
}

json entity_types() { return memory_relay("entity_types", json::object(), 20, {{"types", json::array()}}); }

json entities_build(std::optional<bool> force) {
  return memory_relay("entities_build", {{"force", force.value_or(false)}}, 120,
                      {{"ok", false}, {"summary", nullptr}, {"entities", json::array()}, {"total", 0},
                       {"ready", false}});
}

json entities_extract(std::optional<std::string> root, std::optional<int64_t> max_notes) {
  return memory_relay("entities_extract", {{"root", or_null(root)}, {"maxNotes", or_null(max_notes)}}, 1800,
                      {{"ok", false}, {"summary", nullptr}, {"ready", false}});
}

json entities_resolve(std::string text, std::optional<std::string> root, std::optional<int64_t> limit) {
  json params = {{"text", std::move(text)}, {"root", or_null(root)}, {"limit", or_null(limit)}};
  return memory_relay("entities_resolve", params, 60,
                      {{"candidates", json::array()}, {"best", nullptr}, {"ambiguous", false}});
}

json entity_merge_suggestions() {
  return memory_relay("entity_merge_suggestions", json::object(), 20, {{"suggestions", json::array()}});
}

}  // namespace tavro
