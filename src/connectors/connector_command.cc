#include <cstdint>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "connectors/connector_commands.h"
#include "lib/args.h"
#include "zelko/bridge_call.h"
#include "zelko/connection.h"

namespace tavro {

namespace {

template <typename T>
json read_or(const Call& call, const ConnectorArg& arg) {
  std::optional<T> value = read_arg<std::optional<T>>(call, arg.key);
  return value ? json(*value) : arg.when_absent;
}

json read_value(const Call& call, const ConnectorArg& arg) {
  switch (arg.kind) {
    case ConnectorArgKind::optional_text: return read_or<std::string>(call, arg);
    case ConnectorArgKind::optional_flag: return read_or<bool>(call, arg);
    case ConnectorArgKind::optional_number: return read_or<int64_t>(call, arg);
    case ConnectorArgKind::required_text: return read_arg<std::string>(call, arg.key);
    case ConnectorArgKind::required_texts: return read_arg<std::vector<std::string>>(call, arg.key);
  }
  return nullptr;
}

// The Drive card shows why its status could not be had.
json drive_status_failed(const ConnectorCommand& command, const std::string& reason) {
  std::cerr << "[gdrive] status check failed: " << reason << std::endl;
  json answer = command.fallback;
  answer["unavailableReason"] = reason;
  return answer;
}

json serve(const ConnectorCommand& command, const json& params) {
  switch (command.fallback_kind) {
    case ConnectorFallback::fixed:
      return bridge_call(command.name, params, command.timeout_seconds, command.fallback);
    case ConnectorFallback::token:
      return bridge_call(command.name, params, command.timeout_seconds, command.fallback,
                         [](const std::string& error) { return json{{"ok", false}, {"error", error}}; });
    case ConnectorFallback::drive_status:
      if (!zelko_is_running()) return drive_status_failed(command, "zelko is not running");
      return bridge_call_always(command.name, params, command.timeout_seconds,
                                [&](const std::string& error) { return drive_status_failed(command, error); });
  }
  return command.fallback;
}

// Every argument's key with its value or its default. Throws ArgError,
// naming the key, for the first argument that cannot be read.
json connector_params(const ConnectorCommand& command, const Call& call) {
  json params = json::object();
  for (const ConnectorArg& arg : command.args) params[std::string(arg.key)] = read_value(call, arg);
  return params;
}

}  // namespace

Result run_connector_command(const Call& call) {
  const ConnectorCommand* command = find_connector_command(call.name);
  if (command == nullptr) throw std::logic_error("no connector command is named " + call.name);
  return serve(*command, connector_params(*command, call));
}

}  // namespace tavro
