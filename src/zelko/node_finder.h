// Where the Node.js runtime and the scripts it runs are: the runtime and
// resources shipped beside the program, or, failing those, a runtime the user
// installed and the scripts of the checkout the program was built from.
#pragma once

#include <filesystem>
#include <optional>
#include <span>

namespace tavro {

// The folder of the running executable, when it can be determined.
std::optional<std::filesystem::path> program_dir();

// `tavro-node` in `folder`, when anything exists at that path.
std::optional<std::filesystem::path> runtime_beside(const std::filesystem::path& folder);

// The folder holding the resources (zelko/server.js, zelko/mcp/tavro-mcp.js):
// `program` when they sit beside the executable, else `checkout` when they
// are there, as in a build run from the source tree.
std::optional<std::filesystem::path> resource_dir_of(const std::filesystem::path& program,
                                                     const std::filesystem::path& checkout);

// The same for the running executable and the checkout it was built from.
std::optional<std::filesystem::path> resource_dir();

// The source tree the program was built from.
std::filesystem::path checkout_dir();

// A Node.js of major version 18 or later installed by the user: the newest
// under ~/.nvm/versions/node, else /usr/local/bin/node, else /usr/bin/node.
// Never fails; an unreadable folder counts as absent.
std::optional<std::filesystem::path> find_node_executable();

// The same with the home folder and the fixed locations given.
std::optional<std::filesystem::path> find_node_executable_in(
    const std::filesystem::path& home, std::span<const std::filesystem::path> fixed_locations);

}  // namespace tavro
