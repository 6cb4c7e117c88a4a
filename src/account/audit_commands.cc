/*
 * Sends the audit and usage-report commands through account_relay, each with a time limit in
 * seconds and a prepared fallback. The two reads fall back to empty results with their own keys,
 * the others to the shared failure object. No state is kept between calls.
 */
#include "account/audit_commands.h"

#include "account/account_route.h"

namespace tavro {

namespace {

const json& unavailable() {
  static const json answer = {{"ok", false}, {"unavailable", true}};
  return answer;
}

}  // namespace

json audit_list(std::optional<json> filter) {
  // The zero total comes with `unavailable`, which tells a log that could not be read from an
  // empty one.
  return account_relay("audit_list", filter.value_or(json::object()), 20,
                       {{"events", json::array()}, {"total", 0}, {"unavailable", true}});
}

json audit_stats() {
  return account_relay(
      "audit_stats", json::object(), 20,
      {{"total", 0}, {"byCategory", json::object()}, {"bySeverity", json::object()}, {"unavailable", true}});
}

json audit_export(std::optional<json> filter) {
  return account_relay("audit_export", filter.value_or(json::object()), 60, unavailable());
}

json team_audit_sync() { return account_relay("team_audit_sync", json::object(), 20, unavailable()); }

json client_event_report(json event, json stage, json props) {
  return account_relay("client_event_report",
                       {{"event", std::move(event)}, {"stage", std::move(stage)}, {"props", std::move(props)}},
                       20, unavailable());
}

json client_sources_report(json sources) {
  return account_relay("client_sources_report", {{"sources", std::move(sources)}}, 20, unavailable());
}

}  // namespace tavro
