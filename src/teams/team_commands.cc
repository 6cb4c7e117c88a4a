#include "teams/team_commands.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "entities/optional_json.h"
#include "lib/args.h"
#include "zelko/bridge_call.h"

namespace tavro {

namespace {

using A = TeamArgKind;

constexpr TeamArg text(std::string_view key) { return {key, A::text}; }
constexpr TeamArg optional_text(std::string_view key) { return {key, A::optional_text}; }
constexpr TeamArg optional_switch(std::string_view key, bool when_absent) {
  return {key, A::optional_switch, when_absent};
}
constexpr TeamArg value(std::string_view key) { return {key, A::value}; }
constexpr TeamArg optional_value(std::string_view key) { return {key, A::optional_value}; }

constexpr TeamCommand kTeamCommands[] = {
    // Teams and membership
    {"teams_list", {}},
    {"team_create", {text("name")}},
    {"team_rename", {text("teamId"), text("name")}},
    {"team_delete", {text("teamId")}},
    {"team_leave", {text("teamId")}},
    {"team_set_active", {optional_text("teamId")}},
    {"team_sync_mode_set", {text("teamId"), text("syncMode")}},
    {"team_member_remove", {text("teamId"), text("membershipId")}},
    {"team_member_promote", {text("teamId"), text("membershipId")}},
    // Invites and join links
    {"invites_list", {}},
    {"invite_preview", {text("code")}},
    {"invite_accept", {text("code")}},
    {"invite_accept_by_id", {text("inviteId")}},
    {"invite_reject", {text("inviteId")}},
    {"invite_create", {optional_text("email"), optional_text("role"), optional_text("teamId")}},
    {"team_invites_list", {text("teamId")}},
    {"team_invite_cancel", {text("teamId"), text("inviteId")}},
    {"team_join_info", {optional_text("teamId")}},
    {"team_join_rotate", {optional_text("teamId")}},
    // Team brain sharing
    {"team_brain_summary", {}},
    {"team_brain_buckets", {}},
    {"team_brain_status", {optional_text("teamId")}},
    {"team_brain_share",
     {value("selection"), optional_text("name"), optional_text("note"), optional_text("teamId"),
      optional_value("entityChanges"), optional_value("changes")}},
    {"team_skill_candidates", {optional_switch("force", false)}},
    {"team_entity_candidates", {}},
    {"entity_team_shares", {}},
    {"entity_team_share_set", {optional_text("teamId"), value("entityIds"), optional_switch("shared", true)}},
    // Configuration pushes
    {"config_pushes_list", {optional_text("teamId")}},
    {"config_team_roster", {optional_text("teamId")}},
    {"config_push_sync", {text("pushId"), optional_text("teamId")}},
    {"config_push_delete", {text("pushId"), optional_text("teamId")}},
    {"config_item_sync", {text("pushId"), text("itemKey"), optional_text("teamId")}},
    {"config_item_unsync", {text("pushId"), text("itemKey"), optional_text("teamId")}},
    {"config_import_code", {text("importCode")}},
    // Passwords of the signed-in account, or of an address that forgot its own
    {"team_password_reset_start", {optional_text("baseUrl"), text("email")}},
    {"team_password_reset_finish", {optional_text("baseUrl"), text("email"), text("code"), text("password")}},
    {"team_password_change", {text("currentPassword"), text("password")}},
    // The team server's address: empty until the user names one
    {"team_server_get", {}},
    {"team_server_set", {text("url")}},
};

const TeamCommand& row_of(std::string_view name) {
  for (const auto& command : kTeamCommands)
    if (command.name == name) return command;
  throw std::logic_error("no team command named " + std::string(name));
}

json read_team_arg(const Call& call, const TeamArg& arg) {
  switch (arg.kind) {
    case A::text: return read_arg<std::string>(call, arg.key);
    case A::optional_text: return or_null(read_arg<std::optional<std::string>>(call, arg.key));
    case A::optional_switch: return read_arg<std::optional<bool>>(call, arg.key).value_or(arg.when_absent);
    case A::value: return read_arg<json>(call, arg.key);
    case A::optional_value: return or_null(read_arg<std::optional<json>>(call, arg.key));
  }
  return nullptr;
}

}  // namespace

std::span<const TeamCommand> team_commands() { return kTeamCommands; }

Result team_command(const Call& call) {
  const TeamCommand& command = row_of(call.name);
  json params = json::object();
  for (const auto& arg : command.args)
    if (!arg.key.empty()) params[std::string(arg.key)] = read_team_arg(call, arg);
  return bridge_call_always(command.name, params, kTeamCallTimeout, [](const std::string& error) {
    return json{{"ok", false}, {"error", error}};
  });
}

}  // namespace tavro
