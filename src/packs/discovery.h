// Discovery: statements for the user to react to, and the niches they seem
// to work in. The Zelko server works them out; discover.json keeps the last
// ones it gave, for when it is away, and the reactions made meanwhile
// (`queuedReactions`), which go to the server once it is back.
#pragma once

#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

inline constexpr const char* kDiscoverFile = "discover.json";

json discover_state();
json discover_react(std::string id, std::string stance, std::optional<std::string> elaboration);
json discover_refresh(std::string root);

// Sends the queued reactions in order and drops each the server answered;
// stops at the first it cannot be reached for. One delivery at a time.
void deliver_queued_reactions();

}  // namespace tavro
