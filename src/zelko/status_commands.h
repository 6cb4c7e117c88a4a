// Commands that let the page follow the Zelko server.
#pragma once

#include "lib/command.h"

namespace tavro {

json zelko_up();

}  // namespace tavro
