/*
 * Turns the company brain arguments into JSON parameters and sends them through brain_call to
 * account_relay. Absent optional arguments are replaced by defaults first, so their keys are sent
 * in either case. On failure the commands answer a common failure object, widened in some of them
 * by an empty list or an error text.
 */
#include "account/company_brain_commands.h"

#include "account/account_route.h"

namespace tavro {

namespace {

// Merges extra into the common failure object; a key present in both takes the value from extra.
// With {"memories": []} the fallback becomes {"ok": false, "unavailable": true, "memories": []}.
json brain_call(std::string_view route, const json& params, uint64_t timeout_seconds, json extra = json::object()) {
  json fallback = {{"ok", false}, {"unavailable", true}};
  fallback.update(extra);
  return account_relay(route, params, timeout_seconds, fallback);
}

}  // namespace

json company_brain_publishable_memories(std::optional<std::string> q) {
  return brain_call("company_brain_publishable_memories", {{"q", q.value_or("")}}, 30,
                    {{"memories", json::array()}});
}

json company_brain_publish(std::string name, std::optional<std::string> description, json memories,
                           json selection, json include_mcp, std::optional<int64_t> version,
                           std::string dest_zip) {
  // An absent version is sent as 1. The error text is the same for a stopped server and a failed
  // call, as account_relay takes a single fallback.
  return brain_call("company_brain_publish",
                    {{"name", name},
                     {"description", description.value_or("")},
                     {"memories", std::move(memories)},
                     {"selection", std::move(selection)},
                     {"includeMcp", std::move(include_mcp)},
                     {"version", version.value_or(1)},
                     {"destZip", dest_zip}},
                    120, {{"error", "Tavro brain is unavailable"}});
}

json company_brain_preview(std::string url) { return brain_call("company_brain_preview", {{"url", url}}, 60); }

json company_brain_subscribe(std::string url, json decisions) {
  return brain_call("company_brain_subscribe", {{"url", url}, {"decisions", std::move(decisions)}}, 120);
}

json company_brain_list() {
  return brain_call("company_brain_list", json::object(), 30, {{"subscriptions", json::array()}});
}

json company_brain_check_updates(std::optional<std::string> url) {
  return brain_call("company_brain_check_updates", {{"url", url.value_or("")}}, 60, {{"updates", json::array()}});
}

json company_brain_unsubscribe(std::string url, std::optional<bool> rollback_setup) {
  return brain_call("company_brain_unsubscribe", {{"url", url}, {"rollbackSetup", rollback_setup.value_or(true)}},
                    60);
}

json company_brain_memories(std::optional<std::string> url) {
  return brain_call("company_brain_memories", {{"url", url.value_or("")}}, 30, {{"memories", json::array()}});
}

}  // namespace tavro
