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

// {"bot": the bot last opened or null, "edge": "left" or "right",
//  "placeable": whether this session lets the Spine windows place themselves}.
json spine_current();

// Hides the card and brings window `main` to the front; with a bot or a run
// it asks window `main` to open it ("spine:open"). Creates no window.
json spine_open_main(const Call& call, std::optional<std::string> bot,
                     std::optional<std::string> run);

// Moving other windows out of the rail's way is not offered here.
json spine_room(bool on, bool prompt);

// The rejection of `spine_set` and `spine_fly` where windows cannot place
// themselves: a rail that cannot dock would sit wherever the compositor puts it.
inline constexpr const char* kSpineNotPlaceable =
    "The Spine needs an X11 session: on Wayland a window cannot place itself at the screen edge.";

// A click on the rail face of the bot whose card just lost the focus closes
// the card: the focus loss hid it and the click arrives within this time.
inline constexpr auto kSpineReopenGuard = std::chrono::milliseconds(350);

}  // namespace tavro
