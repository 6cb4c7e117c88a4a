#include "app/window_events.h"

#include "app/window_memory.h"
#include "lib/file_lane.h"
#include "spine/spine_windows.h"
#include "zelko/supervision.h"

namespace tavro {

namespace {

using host::WindowEventKind;

void card_lost_focus(AppHandle& app, SpineClock::time_point now) {
  if (auto state = lock_spine_state()) (*state)->blur = SpineBlur{now, (*state)->bot};
  app.hide_window(kSpineCard);
  emit_spine_fly_open(app, false);
}

void close_and_stop(AppHandle& app) {
  close_spine_windows(app);
  stop_zelko();
}

}  // namespace

void handle_window_event(AppHandle& app, const std::string& label, host::WindowEvent& event,
                         SpineClock::time_point now) {
  if (label == kSpineCard) {
    if (event.kind == WindowEventKind::focus_lost) {
      card_lost_focus(app, now);
    } else if (event.kind == WindowEventKind::close_requested) {
      event.cancel_close = true;
      app.hide_window(kSpineCard);
    }
  } else if (label == kSpineRail) {
    if (event.kind == WindowEventKind::close_requested) event.cancel_close = true;
  } else if (label == "main") {
    if (event.kind == WindowEventKind::close_requested || event.kind == WindowEventKind::focus_lost)
      remember_main_window(app);
    if (event.kind == WindowEventKind::close_requested && app.window_exists(kSpineRail)) {
      event.cancel_close = true;
      app.hide_window("main");
    } else if (event.kind == WindowEventKind::destroyed) {
      close_and_stop(app);
    }
  }
}

void on_app_exit(AppHandle& app) {
  remember_main_window(app);
  // A note saved just before the end still reaches the disk.
  wait_for_file_lane();
  close_and_stop(app);
}

}  // namespace tavro
