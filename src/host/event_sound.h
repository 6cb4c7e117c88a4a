// The short sound a notification may carry: a name of the freedesktop sound
// theme ("message-new-instant"), played through the desktop's sound server.
#pragma once

#include <string>
#include <string_view>

namespace tavro::host {

// Theme names are lowercase words joined by dashes; anything else is refused
// before it reaches the sound server.
bool is_sound_name(std::string_view name);

// Starts the sound and returns at once; a desktop without sound stays silent.
void play_event_sound(const std::string& name);

}  // namespace tavro::host
