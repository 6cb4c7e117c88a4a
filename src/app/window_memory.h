// The main window opens where and as big as the user left it: its place is
// kept in the data folder whenever the window loses the focus or closes.
#pragma once

#include <optional>

#include "host/app_config.h"
#include "lib/command.h"

namespace tavro {

// The kept place, or none when the file is missing or holds no sound one.
std::optional<WindowPlace> window_place_from(const json& stored);
json window_place_json(const WindowPlace& place);

// Keeps the main window's place now; a maximized window keeps the size it
// had before, so it unmaximizes to that.
void remember_main_window(AppHandle& app);

// The main window of `config` opens at the kept place.
void open_main_where_left(host::AppConfig& config);

}  // namespace tavro
