// For immediate commands whose work can take long (an index build): the work
// runs on the command pool and the call is answered when it ends, so the
// window never waits for it. The answer is the one the command would give
// on the main thread: its value, or a rejection with its error text or with
// the failure's message.
#pragma once

#include <functional>

#include "lib/command.h"

namespace tavro {

// Returns the Result to hand back to the dispatcher.
Result answer_in_background(const Call& call, std::function<Result()> work);

}  // namespace tavro
