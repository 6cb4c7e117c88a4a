// Folder access, system settings pages and the file manager, as the page's
// disk-access screen and previews ask for them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/command.h"

namespace tavro {

// The privacy page that lists the applications with Full Disk Access, on the
// system that has one; nothing here handles it.
inline constexpr std::string_view kFullDiskAccessLink =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";

inline constexpr std::string_view kSettingsPaneRefusedText =
    "Tavro opens only web (http, https), mail (mailto) and system settings addresses.";

json permissions_status();
json fda_status();
json open_settings_pane(std::optional<std::string> url);
json reveal_path(std::string path);

}  // namespace tavro
