// For immediate commands whose work can take long (an index build): the work
// runs on the command pool and answers the call when it ends, so the window
// never waits for it. A failure it throws rejects the call with its message,
// as it would on the main thread.
#pragma once

#include <functional>

#include "lib/command.h"

namespace tavro {

// Returns the Result to hand back to the dispatcher, which then sends
// nothing itself.
Result answer_in_background(const Call& call, std::function<void(Reply&)> work);

}  // namespace tavro
