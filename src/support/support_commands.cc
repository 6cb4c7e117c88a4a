#include "support/support_commands.h"

#include <string>

#include "zelko/bridge_call.h"

namespace tavro {

namespace {

const json kStartingUp = {
    {"ok", false}, {"code", "unavailable"}, {"error", "Tavro is still starting up. Try again in a moment."}};

json unreachable(const std::string& error) { return {{"ok", false}, {"code", "unreachable"}, {"error", error}}; }

}  // namespace

json support_chat_status() {
  return bridge_call("support_chat_status", json::object(), 20, {{"ok", false}, {"enabled", false}});
}

json support_chat(json body) { return bridge_call("support_chat", body, 50, kStartingUp, unreachable); }

json support_chat_escalate(json body) {
  return bridge_call("support_chat_escalate", body, 20, kStartingUp, unreachable);
}

// Up to three images of 5 MB each travel with the form: a minute for a slow link.
json support_submit(json body) { return bridge_call("support_submit", body, 60, kStartingUp, unreachable); }

}  // namespace tavro
