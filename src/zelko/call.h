// The one call by which the program reaches a Zelko route.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/command.h"

namespace tavro {

// The route's data (null when the reply has none), or the error text that
// callers show, pass on or match.
struct ZelkoCallResult {
  json data;
  std::optional<std::string> error;

  bool ok() const { return !error.has_value(); }
};

// POSTs `params` as compact JSON to the route with the connection's bearer
// token. Headers must arrive within `timeout_seconds` of the hand-over and the
// body within as long again. Never throws; blocks, so never on the main thread.
ZelkoCallResult zelko_call(std::string_view route, const json& params, uint64_t timeout_seconds);

// "http://127.0.0.1:<port>/<route>", the route percent-encoded as a URL path.
std::string zelko_route_url(uint16_t port, std::string_view route);

}  // namespace tavro
