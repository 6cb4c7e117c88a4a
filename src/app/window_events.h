// How the windows' life ties in with the rest of the program: the Spine
// card hides when it loses the focus, the Spine windows cannot be closed by
// the user, window `main` only hides while the rail is open and keeps its
// place for the next start, and the Zelko server never outlives window
// `main` or the application.
#pragma once

#include <string>

#include "host/desktop.h"
#include "spine/spine_state.h"

namespace tavro {

// `now` is when the event happened, as the Spine card's loss of focus
// records it.
void handle_window_event(AppHandle& app, const std::string& label, host::WindowEvent& event,
                         SpineClock::time_point now = SpineClock::now());

// The application is about to end.
void on_app_exit(AppHandle& app);

}  // namespace tavro
