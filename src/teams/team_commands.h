// The team commands: teams and members, invites and join links, team brain
// sharing, configuration pushes, the account's password and the team server's address. They share one shape, so they are rows of
// one table served by one function: read the arguments the row names, send
// them to the Zelko route of the command's own name and answer the route's
// data, or {"ok": false, "error": <the call's error>} when the call fails.
// The program keeps nothing of them itself.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "lib/command.h"

namespace tavro {

enum class TeamArgKind {
  text,            // required string
  optional_text,   // string, or null when absent or null
  optional_switch, // boolean, or the row's default when absent or null
  value,           // any JSON value, null included, but present
  optional_value,  // any JSON value, or null when absent or null
};

struct TeamArg {
  std::string_view key;
  TeamArgKind kind = TeamArgKind::text;
  bool when_absent = false;  // for an optional switch
};

struct TeamCommand {
  std::string_view name;
  std::array<TeamArg, 6> args{};  // in reading order; unused rows have no key
};

constexpr uint64_t kTeamCallTimeout = 20;

std::span<const TeamCommand> team_commands();

// The table's arm of every team command: the row is found by the call's name.
Result team_command(const Call& call);

}  // namespace tavro
