// The application configuration compiled into the executable.
#pragma once

#include <string>
#include <vector>

#include "lib/command.h"

namespace tavro::host {

struct UpdaterConfig {
  // An https address with "{{target}}" and "{{arch}}" filled in at check
  // time; empty when this build has no update server.
  std::string endpoint;
  // Base64 text of a minisign public key file.
  std::string public_key;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string description;
  std::string identifier;
  std::vector<WindowOptions> windows;  // created at start, in order
  std::vector<std::string> url_schemes;
  UpdaterConfig updater;
  // The page's HTTP fetch may reach https addresses under this base only;
  // empty refuses every fetch.
  std::string team_server_base;
};

const AppConfig& embedded_app_config();

// Windows that are opened later by label take these settings.
WindowOptions window_options_for(const std::string& label);

}  // namespace tavro::host
