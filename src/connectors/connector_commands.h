// The connector commands (Gmail, Google Drive, LinkedIn, Notion, Murmio, the
// dictation apps, websites and the speech-to-text token) as one table: each
// sends its arguments, defaults applied, to the Zelko route of its own name
// and answers the route's data unchanged, or its fixed answer when the
// server is down or the call fails. One function serves them all.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "lib/command.h"

namespace tavro {

enum class ConnectorArgKind { optional_text, required_text, optional_flag, optional_number, required_texts };

struct ConnectorArg {
  std::string_view key;
  ConnectorArgKind kind;
  // Sent when the argument is missing or null; required ones have none.
  json when_absent = nullptr;
};

// How a command answers without the route's data.
enum class ConnectorFallback {
  fixed,         // the command's `fallback`, the failure text dropped
  drive_status,  // `fallback` with the reason, also written to standard error
  token,         // a starting-up answer when down, the failure text when the call fails
};

struct ConnectorCommand {
  std::string_view name;  // the route too
  std::vector<ConnectorArg> args;  // read in this order
  uint64_t timeout_seconds;
  json fallback;
  ConnectorFallback fallback_kind = ConnectorFallback::fixed;
};

std::span<const ConnectorCommand> connector_commands();
const ConnectorCommand* find_connector_command(std::string_view name);

// The table's arm of every connector command, found by the call's name.
Result run_connector_command(const Call& call);

}  // namespace tavro
