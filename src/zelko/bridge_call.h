// The road of a command that hands its work to one Zelko route: its own
// answer when the server is down or the call fails, else the route's data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "lib/command.h"

namespace tavro {

using FailedCallAnswer = std::function<json(const std::string& error)>;

// `when_down` is answered without contacting the server.
json bridge_call(std::string_view route, const json& params, uint64_t timeout_seconds,
                 const json& when_down, const FailedCallAnswer& when_failed);

// For a command whose answer without the route's data is the same whether the
// server is down or the call failed.
json bridge_call(std::string_view route, const json& params, uint64_t timeout_seconds,
                 const json& fallback);

// Calls the route without asking first whether the server runs, so a failed
// answer can carry the reason ("zelko not running" among them).
json bridge_call_always(std::string_view route, const json& params, uint64_t timeout_seconds,
                        const FailedCallAnswer& when_failed);

// Sees the route and time-out of every call these roads make; tests set it to
// check the time-out each command chose. An empty function removes it.
using BridgeCallObserver = std::function<void(std::string_view route, uint64_t timeout_seconds)>;
void set_bridge_call_observer(BridgeCallObserver observer);

}  // namespace tavro
