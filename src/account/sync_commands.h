// Cloud sync of the memory store and the choice between one shared memory
// for all the user's computers and one per computer. The cloud commands call
// their route even when the Zelko server is not known to run, so their
// fallbacks carry the reason; the device commands ask first and answer a
// fixed fallback.
#pragma once

#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

json cloud_sync_status();
json cloud_sync_mode(std::optional<std::string> mode);
json cloud_sync_now();

json multidevice_status();
// The choice goes to the route as it came, whatever its JSON type.
json multidevice_choose(json choice);
json multidevice_reset();

}  // namespace tavro
