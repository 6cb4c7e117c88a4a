#include "zelko/bridge_call.h"

#include <mutex>

#include "zelko/call.h"
#include "zelko/connection.h"

namespace tavro {

namespace {

std::mutex observer_mutex;
BridgeCallObserver observer;

json observed_call(std::string_view route, const json& params, uint64_t timeout_seconds,
                   const FailedCallAnswer& when_failed) {
  {
    std::lock_guard lock(observer_mutex);
    if (observer) observer(route, timeout_seconds);
  }
  ZelkoCallResult result = zelko_call(route, params, timeout_seconds);
  return result.ok() ? result.data : when_failed(*result.error);
}

}  // namespace

void set_bridge_call_observer(BridgeCallObserver next) {
  std::lock_guard lock(observer_mutex);
  observer = std::move(next);
}

json bridge_call(std::string_view route, const json& params, uint64_t timeout_seconds,
                 const json& when_down, const FailedCallAnswer& when_failed) {
  if (!zelko_is_running()) return when_down;
  return observed_call(route, params, timeout_seconds, when_failed);
}

json bridge_call_always(std::string_view route, const json& params, uint64_t timeout_seconds,
                        const FailedCallAnswer& when_failed) {
  return observed_call(route, params, timeout_seconds, when_failed);
}

json bridge_call(std::string_view route, const json& params, uint64_t timeout_seconds,
                 const json& fallback) {
  return bridge_call(route, params, timeout_seconds, fallback,
                     [&](const std::string&) { return fallback; });
}

}  // namespace tavro
