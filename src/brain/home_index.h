// The command start_home_index: warms an index of the home folder in the
// background, our Zelko server's when it runs, else the local one.
#pragma once

#include "lib/command.h"

namespace tavro {

// Immediate; answers {started, root, zelko} at once and leaves the work to a
// thread of its own. Rejects only when no thread can be started.
Result start_home_index();

}  // namespace tavro
