// A notes folder written out by the Zelko server as a static website.
#pragma once

#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

// Both folders are checked before the server reads or writes anything; a
// missing `out` leaves the choice of folder to the server.
json export_site(std::string root, std::optional<std::string> out);

}  // namespace tavro
