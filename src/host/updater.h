// The self-update: reading the update server's manifest and checking a
// download against its signature. Installing is not done on Linux, where the
// program belongs to the system's package manager.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "host/app_config.h"
#include "lib/command.h"

namespace tavro::host {

struct UpdateInfo {
  std::string version;
  std::string current_version;
  std::string notes;
  std::string date;
  std::string url;
  std::string signature;  // base64 of the minisign .sig file
};

// The endpoint with "{{target}}" and "{{arch}}" filled in.
std::string update_manifest_url(const std::string& endpoint);

// Below zero when a is older than b, zero when equal, above when newer.
int compare_versions(const std::string& a, const std::string& b);

// Reads a manifest: the update when it is newer than `current`, nothing when
// it is not, or the text of why the manifest cannot be used.
std::variant<std::optional<UpdateInfo>, std::string> read_update_manifest(
    const json& manifest, const std::string& current);

// Nothing when the downloaded bytes carry a valid signature of the
// configured key, else why not.
std::optional<std::string> verify_update(const std::string& bytes, const UpdateInfo& update,
                                         const UpdaterConfig& config);

// The answer of the page's check: null for no update.
json update_answer(const std::optional<UpdateInfo>& update);

inline constexpr const char* kNoEndpointText = "no update server is configured";
inline constexpr const char* kInstallUnsupportedText =
    "The update was downloaded and its signature checked, but Tavro cannot install itself on "
    "Linux: install the new version with the system's package manager.";

}  // namespace tavro::host
