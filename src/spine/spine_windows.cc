#include "spine/spine_windows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "spine/spine_state.h"

namespace tavro {

namespace {

// Halves away from zero; a value that is not a number becomes 0, and the
// rest is kept inside the range a window coordinate can take.
int pixels(double logical) {
  if (std::isnan(logical)) return 0;
  double rounded = std::round(logical);
  rounded = std::clamp(rounded, double(std::numeric_limits<int>::min()),
                       double(std::numeric_limits<int>::max()));
  return static_cast<int>(rounded);
}

ScreenArea area(double x, double y, double width, double height) {
  return ScreenArea{pixels(x), pixels(y), std::max(0, pixels(width)), std::max(0, pixels(height))};
}

// The monitor that window `main` is on, else the primary one.
std::optional<ScreenArea> main_window_monitor(AppHandle& app) { return app.monitor_area("main"); }

SpineError move_window(AppHandle& app, const std::string& label, const ScreenArea& bounds) {
  if (!app.set_bounds(label, bounds)) return "window not found: " + label;
  return std::nullopt;
}

}  // namespace

ScreenArea rail_bounds(const ScreenArea& work_area, double rail_height, bool right) {
  double height = std::min(std::max(rail_height, kRailMinHeight), double(work_area.height));
  double x = right ? work_area.x + work_area.width - kRailWidth : work_area.x;
  return area(x, work_area.y, kRailWidth, height);
}

ScreenArea card_bounds(const ScreenArea& work_area, double fly_height, double anchor, bool right) {
  double room = work_area.height;
  double height = std::min(room - kCardHeightReserve, std::max(fly_height, kCardMinHeight));
  double top = std::min(room - height - kCardMargin, std::max(anchor - kCardAnchorLift, kCardMargin));
  double left = right ? work_area.width - kRailWidth - kCardGap - kCardWidth : kRailWidth + kCardGap;
  return area(work_area.x + left, work_area.y + top, kCardWidth, height);
}

SpineError create_spine_window(AppHandle& app, const std::string& label) {
  if (app.window_exists(label)) return std::nullopt;
  bool rail = label == kSpineRail;
  WindowOptions options;
  options.label = label;
  options.title = rail ? "Tavro Spine" : "Tavro";
  options.width = pixels(rail ? kRailWidth : kCardWidth);
  options.height = pixels(rail ? kRailMinHeight : SpineState{}.fly_height);
  options.decorations = false;
  options.resizable = false;
  options.visible = false;
  options.always_on_top = true;
  options.skip_taskbar = true;
  options.transparent = true;
  options.takes_focus = false;
  options.on_all_workspaces = true;
  if (!app.create_window(options)) return "window could not be created: " + label;
  return std::nullopt;
}

SpineError place_spine_rail(AppHandle& app, bool right) {
  auto work_area = main_window_monitor(app);
  if (!work_area) return "no screen";
  double rail_height = kRailMinHeight;
  if (auto state = lock_spine_state()) rail_height = (*state)->rail_height;
  return move_window(app, kSpineRail, rail_bounds(*work_area, rail_height, right));
}

SpineError place_spine_fly(AppHandle& app) {
  double anchor = 0, fly_height = 0;
  bool right = false;
  {
    auto state = lock_spine_state();
    if (!state) return "state";
    anchor = (*state)->anchor;
    fly_height = (*state)->fly_height;
    right = (*state)->right;
  }
  auto work_area = main_window_monitor(app);
  if (!work_area) return "no screen";
  return move_window(app, kSpineCard, card_bounds(*work_area, fly_height, anchor, right));
}

void emit_spine_edge(AppHandle& app, const std::string& edge) {
  app.emit_to(kSpineRail, "spine:edge", edge);
}

void emit_spine_bot(AppHandle& app, const std::optional<std::string>& bot) {
  app.emit_to(kSpineCard, "spine:bot", bot ? json(*bot) : json(nullptr));
}

void emit_spine_fly_open(AppHandle& app, bool open) {
  app.emit_to(kSpineRail, "spine:fly-open", open);
}

void close_spine_windows(AppHandle& app) {
  for (const char* label : {kSpineCard, kSpineRail})
    if (app.window_exists(label)) app.destroy_window(label);
}

}  // namespace tavro
