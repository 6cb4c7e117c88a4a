// The set-up hook: run once on the main thread when window `main` exists.
// It delivers the links the program was started with, listens for later
// ones, starts the Zelko server in the background (the window paints
// meanwhile), and turns off the system frame of window `main`, whose title
// bar the page draws.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/desktop.h"

namespace tavro {

// Starts the Zelko server with the program's version.
using ZelkoStart = std::function<void(std::string_view version)>;

// Never fails here: the framework always lists the start-up links.
std::optional<std::string> app_setup(host::Desktop& app);
std::optional<std::string> app_setup(host::Desktop& app, const ZelkoStart& start);

// A path as text, converted lossily where it is not UTF-8. Linux paths carry
// no verbatim prefix, so nothing else changes.
std::string strip_verbatim_prefix(const std::filesystem::path& path);

struct EnvironmentChange {
  std::string name;
  std::string value;
  bool operator==(const EnvironmentChange&) const = default;
};

// A variable's value when it is set: present and valid UTF-8 (an empty
// value counts as set).
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// What to write so that the Zelko server and the MCP server entry find the
// runtime beside the program and the scripts among its resources:
// TAVRO_ZELKO_NODE and TAVRO_MCP_NODE when TAVRO_ZELKO_NODE is not set and
// the runtime exists; TAVRO_ZELKO_ENTRY and TAVRO_MCP_ENTRY, each when not
// set, from the first script candidate that exists.
std::vector<EnvironmentChange> zelko_environment_changes(
    const EnvironmentLookup& lookup, const std::optional<std::filesystem::path>& program_folder,
    const std::optional<std::filesystem::path>& resource_folder);

// Writes those changes into the process environment. glibc's setenv is not
// safe while another thread reads the environment, so this runs at start,
// before the desktop framework starts any thread; the Zelko child inherits
// the values all the same.
void prepare_zelko_environment();

}  // namespace tavro
