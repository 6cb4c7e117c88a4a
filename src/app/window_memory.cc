#include "app/window_memory.h"

#include "stores/json_store.h"

namespace tavro {

namespace {

constexpr const char* kWindowFile = "window.json";
// Larger than any screen, smaller than a number a window manager chokes on.
constexpr int kLargest = 16384;

std::optional<int> int_member(const json& stored, const char* name, int low, int high) {
  auto it = stored.find(name);
  if (it == stored.end() || !it->is_number_integer()) return std::nullopt;
  auto value = it->get<int64_t>();
  if (value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

std::optional<WindowPlace> window_place_from(const json& stored) {
  if (!stored.is_object()) return std::nullopt;
  auto x = int_member(stored, "x", -kLargest, kLargest);
  auto y = int_member(stored, "y", -kLargest, kLargest);
  auto width = int_member(stored, "width", 1, kLargest);
  auto height = int_member(stored, "height", 1, kLargest);
  if (!x || !y || !width || !height) return std::nullopt;
  auto maximized = stored.find("maximized");
  return WindowPlace{{*x, *y, *width, *height},
                     maximized != stored.end() && maximized->is_boolean() && maximized->get<bool>()};
}

json window_place_json(const WindowPlace& place) {
  return {{"x", place.bounds.x}, {"y", place.bounds.y}, {"width", place.bounds.width},
          {"height", place.bounds.height}, {"maximized", place.maximized}};
}

void remember_main_window(AppHandle& app) {
  std::optional<WindowPlace> now = app.window_place("main");
  if (!now) return;
  json stored = read_json_or_default(kWindowFile, json());
  WindowPlace kept = *now;
  if (now->maximized) {
    auto before = window_place_from(stored);
    if (!before) return;
    kept.bounds = before->bounds;
  }
  json next = window_place_json(kept);
  // Focus comes and goes often; the file is written only when the place changed.
  if (stored != next) write_json_pretty(kWindowFile, next);
}

void open_main_where_left(host::AppConfig& config) {
  auto kept = window_place_from(read_json_or_default(kWindowFile, json()));
  if (!kept) return;
  for (WindowOptions& w : config.windows)
    if (w.label == "main") w.place = kept;
}

}  // namespace tavro
