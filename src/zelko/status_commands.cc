/*
 * Tells whether the server runs and fetches its progress, without a call when it is down; a failed
 * call gives the same nulls.
 */
#include "zelko/status_commands.h"

#include "zelko/call.h"
#include "zelko/connection.h"

namespace tavro {

json zelko_up() { return json{{"up", zelko_is_running()}}; }

json zelko_progress() {
  const json fallback = {{"dedup", nullptr}, {"index", nullptr}, {"memories", nullptr}};
  if (!zelko_is_running()) return fallback;
  ZelkoCallResult result = zelko_call("progress", json::object(), 20);
  return result.ok() ? result.data : fallback;
}

}  // namespace tavro
