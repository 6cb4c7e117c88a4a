// The shape of one command call as the dispatcher and every command see it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tavro {

using json = nlohmann::json;
// Typed records whose members keep a given order; `json` keeps them sorted.
using ordered_json = nlohmann::ordered_json;

struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Where a window is and how big, as the user left it.
struct WindowPlace {
  ScreenArea bounds;
  bool maximized = false;
};

// A window to create: the page "index.html" shown with its label.
struct WindowOptions {
  std::string label;
  std::string title = "Tavro";
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  bool decorations = true;
  bool resizable = true;
  bool visible = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  // The window and its page are see-through where the page paints nothing.
  bool transparent = false;
  // Whether showing the window gives it the keyboard focus.
  bool takes_focus = true;
  bool on_all_workspaces = false;
  // Where it opens; without one the window manager chooses and `width` and
  // `height` are its size. A place off every monitor is not taken.
  std::optional<WindowPlace> place;
};

// What commands may ask of the windows; the desktop host implements it, tests
// and tavro-cli replace it with a window-less twin. Calls from any thread are
// fine; the host carries out window changes on the main thread, and answers
// false for a window it does not have.
struct AppHandle {
  virtual ~AppHandle() = default;
  virtual bool window_exists(const std::string& label) = 0;
  virtual void emit_to(const std::string& label, const std::string& event,
                       const json& payload) = 0;
  virtual void emit_all(const std::string& event, const json& payload) = 0;
  virtual bool create_window(const WindowOptions&) { return false; }
  virtual bool show_window(const std::string&) { return false; }
  virtual bool hide_window(const std::string&) { return false; }
  virtual bool focus_window(const std::string&) { return false; }
  // Ends the window without a close request.
  virtual bool destroy_window(const std::string&) { return false; }
  virtual bool set_decorations(const std::string&, bool) { return false; }
  virtual bool set_bounds(const std::string&, const ScreenArea&) { return false; }
  // The work area of the monitor that shows the window.
  virtual std::optional<ScreenArea> monitor_area(const std::string&) { return std::nullopt; }
  // The window's place and size now; from the main thread only.
  virtual std::optional<WindowPlace> window_place(const std::string&) { return std::nullopt; }
};

// The one-shot answer channel of a call. The sink receives either the answer
// as JSON text (resolved) or an error text (rejected); only the first answer
// goes through. The host's sink posts it back to the main loop.
class Reply {
 public:
  using Sink = std::function<void(bool resolved, std::string payload)>;
  explicit Reply(Sink sink) : sink_(std::move(sink)) {}

  // Writes the value as JSON; a value that cannot be written rejects the call
  // with the writer's message instead.
  void resolve(const json& value);
  void resolve(const ordered_json& value);
  void reject(std::string text);
  // Sends JSON text written beforehand, for answers too large to build and
  // write anew on every call.
  void resolve_text(std::string json_text);
  bool answered() const { return done_.load(); }

 private:
  template <typename J>
  void resolve_value(const J& value);
  void send(bool resolved, std::string payload);
  std::atomic<bool> done_{false};
  Sink sink_;
};

struct Call {
  std::string name;
  json args = json::object();
  std::string window;  // label of the calling window
  AppHandle* app = nullptr;
  std::shared_ptr<Reply> reply;
};

// A value, or an error text for the commands allowed to fail with one. The
// value keeps the member order it was built with: sorted for `json`, the
// record's own order for `ordered_json`.
struct Result {
  ordered_json value;
  std::optional<std::string> error;
  // The command has handed its work on and answers through the call's reply
  // itself; the dispatcher sends nothing.
  bool answered_later = false;

  Result() = default;
  Result(const json& v) : value(v) {}
  Result(ordered_json v) : value(std::move(v)) {}
  static Result fail(std::string text) {
    Result r;
    r.error = std::move(text);
    return r;
  }
  static Result later() {
    Result r;
    r.answered_later = true;
    return r;
  }
};

}  // namespace tavro
