#include "spine/spine_commands.h"

#include <cmath>
#include <stdexcept>

#include "lib/window_placement.h"
#include "spine/spine_windows.h"

namespace tavro {

namespace {

AppHandle& app_of(const Call& call) {
  if (call.app == nullptr) throw std::runtime_error("no application");
  return *call.app;
}

Result answer(const SpineError& error) {
  if (error) return Result::fail(*error);
  return json(nullptr);
}

// A clock reading before the loss of focus counts as no time passed.
bool within_guard(SpineClock::time_point at, SpineClock::time_point now) {
  return now - at < kSpineReopenGuard;
}

}  // namespace

Result spine_set(const Call& call, bool on, std::optional<std::string> edge) {
  AppHandle& app = app_of(call);
  if (!on) {
    close_spine_windows(app);
    return json(nullptr);
  }
  if (!windows_place_themselves()) return Result::fail(kSpineNotPlaceable);
  bool right = edge == "right";
  if (auto state = lock_spine_state()) (*state)->right = right;
  if (auto error = create_spine_window(app, kSpineRail)) return Result::fail(*error);
  if (auto error = place_spine_rail(app, right)) return Result::fail(*error);
  if (!app.show_window(kSpineRail)) return Result::fail("window not found: spine");
  if (app.window_exists(kSpineCard)) app.hide_window(kSpineCard);
  emit_spine_edge(app, right ? "right" : "left");
  return json(nullptr);
}

Result spine_fly(const Call& call, std::optional<std::string> bot, double anchor) {
  return spine_fly_at(call, std::move(bot), anchor, SpineClock::now());
}

Result spine_fly_at(const Call& call, std::optional<std::string> bot, double anchor,
                    SpineClock::time_point now) {
  AppHandle& app = app_of(call);
  if (bot && !windows_place_themselves()) return Result::fail(kSpineNotPlaceable);
  if (auto error = create_spine_window(app, kSpineCard)) return Result::fail(*error);
  if (!bot) {
    app.hide_window(kSpineCard);
    emit_spine_fly_open(app, false);
    return json(nullptr);
  }
  {
    auto state = lock_spine_state();
    if (!state) return Result::fail("state");
    auto blur = std::move((*state)->blur);
    (*state)->blur.reset();
    if (blur && blur->bot == bot && within_guard(blur->at, now)) return json(nullptr);
    (*state)->bot = bot;
    (*state)->anchor = anchor;
  }
  if (auto error = place_spine_fly(app)) return Result::fail(*error);
  emit_spine_bot(app, bot);
  if (!app.show_window(kSpineCard)) return Result::fail("window not found: spine-fly");
  app.focus_window(kSpineCard);
  emit_spine_fly_open(app, true);
  return json(nullptr);
}

Result spine_rail_size(const Call& call, double height) {
  AppHandle& app = app_of(call);
  bool right = false;
  {
    auto state = lock_spine_state();
    if (!state) return Result::fail("state");
    if (std::abs((*state)->rail_height - height) < 1.0) return json(nullptr);
    (*state)->rail_height = height;
    right = (*state)->right;
  }
  if (!app.window_exists(kSpineRail)) return json(nullptr);
  return answer(place_spine_rail(app, right));
}

Result spine_fly_size(const Call& call, double height) {
  AppHandle& app = app_of(call);
  if (auto state = lock_spine_state()) {
    if (std::abs((*state)->fly_height - height) < 1.0) return json(nullptr);
    (*state)->fly_height = height;
  }
  if (!app.window_exists(kSpineCard)) return json(nullptr);
  return answer(place_spine_fly(app));
}

json spine_current() {
  json bot = nullptr;
  bool right = false;
  if (auto state = lock_spine_state()) {
    if ((*state)->bot) bot = *(*state)->bot;
    right = (*state)->right;
  }
  return json{{"bot", bot}, {"edge", right ? "right" : "left"},
              {"placeable", windows_place_themselves().load()}};
}

json spine_open_main(const Call& call, std::optional<std::string> bot,
                     std::optional<std::string> run) {
  AppHandle& app = app_of(call);
  if (app.window_exists(kSpineCard)) {
    app.hide_window(kSpineCard);
    emit_spine_fly_open(app, false);
  }
  if (!app.window_exists("main")) return nullptr;
  // Presenting the window also brings it back from the task bar.
  app.show_window("main");
  app.focus_window("main");
  auto text_or_null = [](const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); };
  if (bot || run) app.emit_all("spine:open", {{"bot", text_or_null(bot)}, {"run", text_or_null(run)}});
  return nullptr;
}

json spine_room(bool, bool) { return json{{"trusted", false}, {"supported", false}}; }

}  // namespace tavro
