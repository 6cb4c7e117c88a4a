// Commands that let the page follow the Zelko server.
#pragma once

#include "lib/command.h"

namespace tavro {

json zelko_up();

// The server's report on its background work, or nulls for index, memories
// and dedup when it is down or the call fails.
json zelko_progress();

}  // namespace tavro
