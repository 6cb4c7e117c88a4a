#include "zelko/status_commands.h"

#include "zelko/connection.h"

namespace tavro {

json zelko_up() { return json{{"up", zelko_is_running()}}; }

}  // namespace tavro
