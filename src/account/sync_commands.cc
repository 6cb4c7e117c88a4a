/*
 * Runs the cloud commands through bridge_call_always, which hands the failure reason to a callback
 * that builds the fallback, and the device commands through account_relay, whose fallback is fixed
 * beforehand. No state is kept here.
 */
#include "account/sync_commands.h"

#include "account/account_route.h"
#include "zelko/bridge_call.h"

namespace tavro {

json cloud_sync_status() {
  return bridge_call_always("cloud/status", json::object(), 20, [](const std::string& error) {
    // Null counts say that nothing was counted, where zeros would claim an empty store; lastError
    // carries the reason.
    return json{{"mode", "cloud"},        {"authed", false},       {"baseUrl", nullptr},
                {"syncEnabled", false},   {"lastSyncAt", nullptr}, {"cloudCounts", nullptr},
                {"localCounts", nullptr}, {"lastError", error},    {"unavailable", true}};
  });
}

// An absent mode still goes to the route, as an explicit null.
json cloud_sync_mode(std::optional<std::string> mode) {
  // The fallback names the mode "cloud" whatever was asked: nothing changed.
  return bridge_call_always("cloud/mode", {{"mode", text_or_null(mode)}}, 20, [](const std::string& error) {
    return json{{"ok", false}, {"mode", "cloud"}, {"unavailable", true}, {"error", error}};
  });
}

json cloud_sync_now() {
  return bridge_call_always("cloud/sync", json::object(), 75, [](const std::string& error) {
    return json{{"ok", false}, {"result", nullptr}, {"unavailable", true}, {"error", error}};
  });
}

// shouldPrompt is false in the fallback, so a state that could not be read does not call for the
// choice.
json multidevice_status() {
  return account_relay("multidevice_status", json::object(), 20,
                       {{"ok", false}, {"unavailable", true}, {"shouldPrompt", false}});
}

json multidevice_choose(json choice) {
  // Joining the shared memory pulls the other computers' memories: it may take long.
  return account_relay("multidevice_choose", {{"choice", std::move(choice)}}, 75,
                       {{"ok", false}, {"unavailable", true}});
}

json multidevice_reset() {
  return account_relay("multidevice_reset", json::object(), 20, {{"ok", false}, {"unavailable", true}});
}

}  // namespace tavro
