// Fork picks on their way to the Zelko server. A pick made while the server
// cannot be reached stays queued in packs.json (`queued` true beside the
// fork's `answered`) until a later call finds the server back.
#pragma once

#include <string>

#include "lib/command.h"

namespace tavro {

enum class PickSent {
  sent,         // the server took the pick (or answered the pick call)
  unreachable,  // no answer from the server; the pick is still to send
  no_fork,      // the server answered, but the pack has no fork or option to pick
};

// Fetches the pack and sends the pick of its first fork: option a for "a",
// option b for any other text.
PickSent send_fork_pick(const std::string& id, const std::string& which);

// Sends every queued pick, oldest entry first, and clears the mark of each
// the server answered; stops at the first the server cannot be reached for.
// One delivery at a time: a call that finds one running leaves it the work.
void deliver_queued_fork_answers();

}  // namespace tavro
