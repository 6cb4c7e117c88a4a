// A window-less desktop that keeps what commands and hooks asked of it: the
// windows by label with their visibility and bounds, the events sent, the
// listeners, and the order of it all.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/desktop.h"

namespace tavro::testing {

struct SentEvent {
  std::string target;  // a window label, or "*" for every window
  std::string event;
  json payload;
  bool operator==(const SentEvent&) const = default;
};

struct FakeWindow {
  WindowOptions options;
  bool visible = false;
  bool decorated = true;
  std::optional<ScreenArea> bounds;
};

class RecordingApp : public host::Desktop {
 public:
  std::map<std::string, FakeWindow> windows;
  std::vector<SentEvent> events;
  std::vector<std::string> actions;  // "show main", "focus main", "hide spine-fly", ...
  std::optional<ScreenArea> screen = ScreenArea{0, 0, 1600, 1000};
  std::map<std::string, WindowPlace> places;  // what window_place answers, by label
  std::vector<std::string> links_at_start;
  std::vector<std::vector<std::string>> forwarded;
  std::multimap<std::string, std::function<void(const json&)>> listeners;

  void add_window(const std::string& label, bool visible = true) {
    FakeWindow w;
    w.options.label = label;
    w.visible = visible;
    windows[label] = w;
  }

  bool window_exists(const std::string& label) override { return windows.count(label) != 0; }
  void emit_to(const std::string& label, const std::string& event, const json& payload) override {
    events.push_back({label, event, payload});
  }
  void emit_all(const std::string& event, const json& payload) override {
    events.push_back({"*", event, payload});
    auto range = listeners.equal_range(event);
    for (auto it = range.first; it != range.second; ++it) it->second(payload);
  }
  bool create_window(const WindowOptions& options) override {
    if (window_exists(options.label)) return false;
    actions.push_back("create " + options.label);
    FakeWindow w;
    w.options = options;
    w.visible = options.visible;
    w.decorated = options.decorations;
    windows[options.label] = w;
    return true;
  }
  bool show_window(const std::string& label) override { return act("show", label, true); }
  bool hide_window(const std::string& label) override { return act("hide", label, false); }
  bool focus_window(const std::string& label) override { return act("focus", label, {}); }
  bool destroy_window(const std::string& label) override {
    if (!act("destroy", label, {})) return false;
    windows.erase(label);
    return true;
  }
  bool set_decorations(const std::string& label, bool on) override {
    if (!act(on ? "decorate" : "undecorate", label, {})) return false;
    windows[label].decorated = on;
    return true;
  }
  bool set_bounds(const std::string& label, const ScreenArea& area) override {
    if (!act("place", label, {})) return false;
    windows[label].bounds = area;
    return true;
  }
  std::optional<ScreenArea> monitor_area(const std::string&) override { return screen; }
  std::optional<WindowPlace> window_place(const std::string& label) override {
    auto it = places.find(label);
    return it == places.end() ? std::nullopt : std::optional<WindowPlace>(it->second);
  }

  std::vector<std::string> start_links() override { return links_at_start; }
  void forward_links(const std::vector<std::string>& args) override { forwarded.push_back(args); }
  void listen(const std::string& event, std::function<void(const json&)> cb) override {
    listeners.emplace(event, std::move(cb));
  }
  void exit(int) override { actions.push_back("exit"); }

  std::vector<SentEvent> take_events() { return std::exchange(events, {}); }

 private:
  bool act(const char* what, const std::string& label, std::optional<bool> visible) {
    if (!window_exists(label)) return false;
    actions.push_back(std::string(what) + " " + label);
    if (visible) windows[label].visible = *visible;
    return true;
  }
};

}  // namespace tavro::testing
