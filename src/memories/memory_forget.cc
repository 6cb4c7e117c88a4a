#include "memories/memory_forget.h"

#include "memories/memory_route.h"

namespace tavro {

json forget_plan(std::string topic, std::string mode, std::optional<std::string> replacement,
                 std::optional<std::string> root) {
  json params = {{"includeFiles", true}, {"mode", mode}, {"topic", topic}};
  if (replacement) params["replacement"] = *replacement;
  if (root) params["root"] = *root;
  return memory_relay("forget_plan", params, 90,
                      {{"files", json::array()}, {"memories", json::array()}, {"unavailable", true}});
}

json forget_apply(std::string topic, std::string mode, std::vector<json> memories,
                  std::vector<json> files) {
  json params = {{"files", json(files)}, {"memories", json(memories)}, {"mode", mode}, {"topic", topic}};
  return memory_relay("forget_apply", params, 120, {{"applied", false}, {"unavailable", true}});
}

json remember(std::vector<json> items) {
  return memory_relay("memories_remember", {{"items", json(items)}}, 20, {{"saved", 0}, {"unavailable", true}});
}

json forget(std::vector<int64_t> ids) {
  return memory_relay("memories_forget", {{"ids", json(ids)}}, 20, {{"forgotten", 0}, {"unavailable", true}});
}

}  // namespace tavro
