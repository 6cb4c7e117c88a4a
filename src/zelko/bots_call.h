// The one command through which the page reaches every bot route.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/command.h"

namespace tavro {

// A bot route: "bots_" and then only a to z and "_".
bool is_bots_route(std::string_view route);

// Seconds a bot route may take; 30 unless the route is known to be slow.
uint64_t bots_route_timeout(std::string_view route);

// {"ok": true, "data": ...} or {"ok": false, "error": text}; never rejects.
json bots_call(std::string route, std::optional<json> args);

}  // namespace tavro
