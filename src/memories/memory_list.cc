#include "memories/memory_list.h"

#include <algorithm>

#include "lib/unicode_text.h"
#include "memories/memory_route.h"

namespace tavro {

namespace {

constexpr int64_t kDefaultLimit = 1000;
constexpr int64_t kMaxLimit = 2000;
constexpr int64_t kStatsListing = 1000;

json list_fallback() {
  return {{"memories", json::array()}, {"semantic", false}, {"unavailable", true}};
}

// The active count as the route wrote it: a whole number without sign,
// fraction or exponent.
std::optional<uint64_t> active_count(const json& reply) {
  if (!reply.is_object()) return std::nullopt;
  auto active = reply.find("active");
  if (active == reply.end()) return std::nullopt;
  if (active->is_number_unsigned()) return active->get<uint64_t>();
  if (active->is_number_integer() && active->get<int64_t>() >= 0) return active->get<int64_t>();
  return std::nullopt;
}

}  // namespace

json list_memories(std::optional<std::string> q, std::optional<std::string> status,
                   std::optional<int64_t> limit, std::optional<std::string> source_path) {
  std::string query = q.value_or("");
  json params = {{"q", query},
                 {"status", status && !status->empty() ? *status : "active"},
                 {"limit", std::clamp<int64_t>(limit.value_or(kDefaultLimit), 1, kMaxLimit)}};
  if (source_path && !source_path->empty()) params["sourcePath"] = *source_path;
  bool semantic = !trim_space(query).empty();
  MemoryRouteAnswer answer = memory_route("memories_list", params, semantic ? 60 : 20);
  if (!answer.ok() || !answer.data.is_object()) return list_fallback();
  auto listed = answer.data.find("memories");
  if (listed == answer.data.end() || !listed->is_array()) return list_fallback();
  json memories = json::array();
  for (const json& element : *listed) {
    json copy = element;
    if (copy.is_object() && !copy.contains("text") && copy.contains("fact")) copy["text"] = copy["fact"];
    memories.push_back(std::move(copy));
  }
  // A search that our server ran by words, for want of an embedding model,
  // is not called a search by meaning.
  auto said = answer.data.find("semantic");
  if (semantic && said != answer.data.end() && said->is_boolean()) semantic = said->get<bool>();
  return {{"memories", std::move(memories)}, {"semantic", semantic}};
}

json memory_stats() {
  const json fallback = {{"active", 0}, {"byKind", json::object()}, {"total", 0}, {"unavailable", true}};
  MemoryRouteAnswer stats = memory_route("memory_stats", json::object(), 20);
  if (!stats.ok()) return fallback;
  std::optional<uint64_t> active = active_count(stats.data);
  if (!active) return fallback;
  json by_kind = json::object();
  MemoryRouteAnswer listing =
      memory_route("memories_list", {{"limit", kStatsListing}, {"status", "active"}}, 20);
  if (listing.ok() && listing.data.is_object() && listing.data.contains("memories") &&
      listing.data["memories"].is_array()) {
    for (const json& memory : listing.data["memories"]) {
      std::string kind = "fact";
      if (memory.is_object() && memory.contains("kind") && memory["kind"].is_string())
        kind = memory["kind"].get<std::string>();
      by_kind[kind] = by_kind.value(kind, 0) + 1;
    }
  }
  return {{"active", *active}, {"byKind", std::move(by_kind)}, {"live", true}, {"total", *active}};
}

json memory_graph() {
  MemoryRouteAnswer answer = memory_route("memory_graph", json::object(), 20);
  if (answer.ok() && answer.data.is_object() && answer.data.contains("nodes")) return answer.data;
  return {{"edges", json::array()}, {"nodes", json::array()}, {"totalMemories", 0}, {"unavailable", true}};
}

}  // namespace tavro
