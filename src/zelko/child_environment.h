// The environment the Zelko child starts with.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavro {

struct ZelkoChildSettings {
  std::filesystem::path data_folder;        // always the child's TAVRO_HOME
  std::optional<std::string> app_version;   // TAVRO_APP_VERSION when set
  // Google OAuth client values of this installation, used when the program's
  // own are blank; empty ones are not set at all.
  std::string default_google_client_id;
  std::string default_google_client_secret;
};

// The installation's Google OAuth client values (build settings, empty unless
// the build names them).
std::string configured_google_client_id();
std::string configured_google_client_secret();

// `parent` and the result are "NAME=VALUE" entries; everything not named by
// the settings passes unchanged.
std::vector<std::string> zelko_child_environment(const std::vector<std::string>& parent,
                                                 const ZelkoChildSettings& settings);

// The program's own environment as "NAME=VALUE" entries.
std::vector<std::string> current_environment();

}  // namespace tavro
