// Company brains: packages of memories and setup published to a team and
// subscribed to by their address. The Zelko server does the work; these
// commands read the arguments, give the absent ones their defaults and pass
// them on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

json company_brain_publishable_memories(std::optional<std::string> q);
json company_brain_publish(std::string name, std::optional<std::string> description, json memories,
                           json selection, json include_mcp, std::optional<int64_t> version,
                           std::string dest_zip);
json company_brain_preview(std::string url);
json company_brain_subscribe(std::string url, json decisions);
json company_brain_list();
json company_brain_check_updates(std::optional<std::string> url);
// Rolls back the setup the subscription brought unless told false.
json company_brain_unsubscribe(std::string url, std::optional<bool> rollback_setup);
json company_brain_memories(std::optional<std::string> url);

}  // namespace tavro
