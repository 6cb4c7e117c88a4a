#include "zelko/bots_call.h"

#include <algorithm>
#include <array>
#include <utility>

#include "zelko/call.h"

namespace tavro {

namespace {

constexpr std::array<std::pair<std::string_view, uint64_t>, 9> kSlowRoutes = {{
    {"bots_market_save", 200},
    {"bots_market_publish", 200},
    {"bots_broker", 150},
    {"bots_ai_models", 150},
    {"bots_connectors", 150},
    {"bots_claude_status", 150},
    {"bots_engine_check", 60},
    {"bots_helper_install", 40},
    {"bots_helper_uninstall", 40},
}};

constexpr uint64_t kDefaultTimeout = 30;

}  // namespace

bool is_bots_route(std::string_view route) {
  return route.size() >= 5 && route.substr(0, 5) == "bots_" &&
         std::all_of(route.begin(), route.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
}

uint64_t bots_route_timeout(std::string_view route) {
  for (const auto& [name, seconds] : kSlowRoutes)
    if (name == route) return seconds;
  return kDefaultTimeout;
}

json bots_call(std::string route, std::optional<json> args) {
  if (!is_bots_route(route)) return json{{"ok", false}, {"error", "not a bots route"}};
  ZelkoCallResult result =
      zelko_call(route, args.value_or(json::object()), bots_route_timeout(route));
  if (!result.ok()) return json{{"ok", false}, {"error", *result.error}};
  return json{{"ok", true}, {"data", result.data}};
}

}  // namespace tavro
