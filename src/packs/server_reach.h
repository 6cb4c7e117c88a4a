// Telling a server that could not be reached from one that answered "no":
// work kept for later waits only for the first.
#pragma once

#include <string_view>

namespace tavro {

// True for the texts of the Zelko call that come from the connection (not
// running, the send failed, no readable reply), false for a route's own.
bool server_unreachable(std::string_view error);

}  // namespace tavro
