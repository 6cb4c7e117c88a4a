// The Spine commands the dispatcher runs in place on the main thread: they
// show, size and hide the rail and the card and answer null, or reject with
// the text of the window operation that failed.
#pragma once

#include <optional>
#include <string>

#include "lib/command.h"
#include "spine/spine_state.h"

namespace tavro {

Result spine_set(const Call& call, bool on, std::optional<std::string> edge);

Result spine_fly(const Call& call, std::optional<std::string> bot, double anchor);
// The same at the moment `now`, against which the card's last loss of focus
// is measured.
Result spine_fly_at(const Call& call, std::optional<std::string> bot, double anchor,
                    SpineClock::time_point now);

Result spine_rail_size(const Call& call, double height);
Result spine_fly_size(const Call& call, double height);

// {"bot": the bot last opened or null, "edge": "left" or "right"}.
json spine_current();

// A click on the rail face of the bot whose card just lost the focus closes
// the card: the focus loss hid it and the click arrives within this time.
inline constexpr auto kSpineReopenGuard = std::chrono::milliseconds(350);

}  // namespace tavro
