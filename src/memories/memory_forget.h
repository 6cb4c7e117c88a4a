// Forgetting through a plan and its application; remembering what the user
// tells and forgetting memories by id. Each goes to the Zelko server, and
// answers that nothing changed while it is down or refuses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/command.h"

namespace tavro {

json forget_plan(std::string topic, std::string mode, std::optional<std::string> replacement,
                 std::optional<std::string> root);
json forget_apply(std::string topic, std::string mode, std::vector<json> memories,
                  std::vector<json> files);

json remember(std::vector<json> items);
json forget(std::vector<int64_t> ids);

}  // namespace tavro
