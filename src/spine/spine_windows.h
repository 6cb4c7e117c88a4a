// The two Spine windows: the rail docked at a screen edge and the card that
// opens beside it. Both show the program's page, which draws the rail or the
// card by window label.
#pragma once

#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

inline constexpr const char* kSpineRail = "spine";
inline constexpr const char* kSpineCard = "spine-fly";

// Logical pixels.
inline constexpr double kRailWidth = 60;
inline constexpr double kRailMinHeight = 30;
inline constexpr double kCardWidth = 372;
inline constexpr double kCardMinHeight = 160;
inline constexpr double kCardMargin = 8;
inline constexpr double kCardHeightReserve = 16;
inline constexpr double kCardAnchorLift = 14;
inline constexpr double kCardGap = 8;

// An error text, or nothing on success.
using SpineError = std::optional<std::string>;

// Where the rail goes in a monitor's work area: hanging from its top along
// the chosen edge, as tall as asked but never beyond the work area.
ScreenArea rail_bounds(const ScreenArea& work_area, double rail_height, bool right);

// Where the card goes: beside the rail, its top lined up with the clicked
// face and kept 8 px inside the work area.
ScreenArea card_bounds(const ScreenArea& work_area, double fly_height, double anchor, bool right);

// Builds the window with that label unless it exists; a new window is hidden
// until placed.
SpineError create_spine_window(AppHandle& app, const std::string& label);

// Sizes and moves the rail (from the stored rail height) on the monitor of
// window `main`.
SpineError place_spine_rail(AppHandle& app, bool right);

// Sizes and moves the card from the stored anchor, card height and edge.
SpineError place_spine_fly(AppHandle& app);

void emit_spine_edge(AppHandle& app, const std::string& edge);
void emit_spine_bot(AppHandle& app, const std::optional<std::string>& bot);
void emit_spine_fly_open(AppHandle& app, bool open);

// Destroys the card and then the rail, each when it exists.
void close_spine_windows(AppHandle& app);

}  // namespace tavro
