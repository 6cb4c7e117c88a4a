/*
 * Passes account-side calls on to bridge_call with one fixed fallback, and turns an absent text
 * into an explicit JSON null.
 */
#include "account/account_route.h"

#include "zelko/bridge_call.h"

namespace tavro {

json account_relay(std::string_view route, const json& params, uint64_t timeout_seconds,
                   const json& fallback) {
  return bridge_call(route, params, timeout_seconds, fallback);
}

json text_or_null(const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); }

}  // namespace tavro
