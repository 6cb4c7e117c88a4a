// The application: one primary process per user session (a second launch
// hands its command line over D-Bus and ends), its windows by label, and the
// events between the program and its pages.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <gdk/gdkx.h>

#include "host/bridge_protocol.h"
#include "host/gtk_desktop.h"
#include "host/url_rules.h"
#include "lib/crash_log.h"
#include "lib/window_placement.h"

namespace tavro::host {

namespace {

std::thread::id g_main_thread;

constexpr guint kWebMemoryLimitMb = 160;
constexpr double kWebMemoryPollSeconds = 5;

gboolean run_once(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void drop_fn(gpointer data) { delete static_cast<std::function<void()>*>(data); }

bool has_automation_flag(const std::vector<std::string>& argv) {
  return std::find(argv.begin() + std::min<size_t>(1, argv.size()), argv.end(), "--automation") !=
         argv.end();
}


}  // namespace

void on_main(std::function<void()> fn) {
  if (std::this_thread::get_id() == g_main_thread) {
    fn();
    return;
  }
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once,
                             new std::function<void()>(std::move(fn)), drop_fn);
}

DesktopApp::DesktopApp(const AppConfig& config, Hooks hooks, std::vector<std::string> argv)
    : config(config),
      hooks(std::move(hooks)),
      launch_key(make_launch_key()),
      automation(has_automation_flag(argv)),
      argv_(std::move(argv)) {}

DesktopApp::~DesktopApp() {
  if (gtk_app) g_object_unref(gtk_app);
}

int DesktopApp::run(int argc, char** argv) {
  g_main_thread = std::this_thread::get_id();
  g_set_prgname(config.product_name.c_str());
  g_set_application_name(config.product_name.c_str());
  gtk_app = gtk_application_new(config.identifier.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE);
  g_signal_connect(gtk_app, "command-line", G_CALLBACK(on_command_line), this);
  g_signal_connect(gtk_app, "shutdown", G_CALLBACK(on_shutdown), this);
  int status = g_application_run(G_APPLICATION(gtk_app), argc, argv);
  if (restart_) {
    g_object_unref(gtk_app);
    gtk_app = nullptr;
    std::vector<char*> args;
    for (auto& a : argv_) args.push_back(a.data());
    args.push_back(nullptr);
    execv("/proc/self/exe", args.data());
    std::perror("tavro: restart failed");
    return 1;
  }
  return exit_code_ != 0 ? exit_code_ : status;
}

int DesktopApp::on_command_line(GApplication*, GApplicationCommandLine* cmdline, gpointer data) {
  auto* self = static_cast<DesktopApp*>(data);
  if (!g_application_command_line_get_is_remote(cmdline)) {
    self->start_primary();
    return 0;
  }
  int argc = 0;
  gchar** argv = g_application_command_line_get_arguments(cmdline, &argc);
  std::vector<std::string> args(argv, argv + argc);
  g_strfreev(argv);
  const gchar* cwd = g_application_command_line_get_cwd(cmdline);
  if (self->hooks.second_instance) self->hooks.second_instance(*self, args, cwd ? cwd : "");
  return 0;
}

void DesktopApp::on_shutdown(GApplication*, gpointer data) {
  auto* self = static_cast<DesktopApp*>(data);
  if (self->hooks.exit) self->hooks.exit(*self);
}

// The plugins, in the order the program relies on: single instance (the
// application itself), URL schemes, opener, dialogs, updater, process,
// notifications and HTTP fetch are the framework's commands and policies;
// then the program's URI schemes, the command bridge, the windows and the
// set-up hook.
void DesktopApp::start_primary() {
  if (started_) return;
  started_ = true;
  GdkDisplay* display = gdk_display_get_default();
  windows_place_themselves() = display != nullptr && GDK_IS_X11_DISPLAY(display);
  // A one-page program keeps little worth caching: past the limit's
  // thresholds the web process lets go of its caches and collects its
  // garbage, looked at every few seconds rather than every half minute.
  WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(pressure, kWebMemoryLimitMb);
  webkit_memory_pressure_settings_set_poll_interval(pressure, kWebMemoryPollSeconds);
  context = WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", pressure, nullptr));
  webkit_memory_pressure_settings_free(pressure);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_schemes(*this);
  if (automation) enable_automation(*this);
  for (const auto& options : config.windows) create_window(options);
  if (hooks.setup) {
    if (auto error = hooks.setup(*this)) fatal_error("error while running Tavro: " + *error);
  }
}

bool DesktopApp::window_exists(const std::string& label) {
  std::lock_guard lock(labels_mu_);
  return labels_.count(label) != 0;
}

HostWindow* DesktopApp::find(const std::string& label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : &it->second;
}

HostWindow* DesktopApp::find_by_view(WebKitWebView* view) {
  for (auto& [label, w] : windows_)
    if (w.view == view) return &w;
  return nullptr;
}

void DesktopApp::window_added(HostWindow window) {
  {
    std::lock_guard lock(labels_mu_);
    labels_.insert(window.label);
  }
  windows_[window.label] = window;
}

void DesktopApp::window_gone(const std::string& label) {
  {
    std::lock_guard lock(labels_mu_);
    labels_.erase(label);
  }
  windows_.erase(label);
}

void DesktopApp::window_event(const std::string& label, WindowEvent& event) {
  if (hooks.window_event) hooks.window_event(*this, label, event);
}

void DesktopApp::dispatch_event(const std::string& event, const json& payload,
                                const std::string* target_label) {
  auto range = listeners_.equal_range(event);
  std::vector<std::function<void(const json&)>> callbacks;
  for (auto it = range.first; it != range.second; ++it) callbacks.push_back(it->second);
  for (auto& cb : callbacks) cb(payload);
  for (auto& [label, w] : windows_) {
    if (target_label && label != *target_label) continue;
    deliver_event(w.view, event, payload);
  }
}

void DesktopApp::emit_to(const std::string& label, const std::string& event, const json& payload) {
  on_main([this, label, event, payload] { dispatch_event(event, payload, &label); });
}

void DesktopApp::emit_all(const std::string& event, const json& payload) {
  on_main([this, event, payload] { dispatch_event(event, payload, nullptr); });
}

bool DesktopApp::create_window(const WindowOptions& options) {
  if (window_exists(options.label)) return false;
  {
    // Claimed now so that two creations of one label from two threads make
    // one window.
    std::lock_guard lock(labels_mu_);
    labels_.insert(options.label);
  }
  on_main([this, options] { window_added(open_window(*this, options)); });
  return true;
}

namespace {

// Runs a change of one window on the main thread; false when it has none.
bool with_window(DesktopApp& app, const std::string& label, std::function<void(HostWindow&)> fn) {
  if (!app.window_exists(label)) return false;
  on_main([&app, label, fn] {
    if (HostWindow* w = app.find(label)) fn(*w);
  });
  return true;
}

}  // namespace

bool DesktopApp::show_window(const std::string& label) {
  return with_window(*this, label, [](HostWindow& w) {
    gtk_widget_show_all(GTK_WIDGET(w.window));
    if (w.on_all_workspaces) gtk_window_stick(w.window);
  });
}

bool DesktopApp::hide_window(const std::string& label) {
  return with_window(*this, label, [](HostWindow& w) { gtk_widget_hide(GTK_WIDGET(w.window)); });
}

bool DesktopApp::focus_window(const std::string& label) {
  return with_window(*this, label, [](HostWindow& w) { gtk_window_present(w.window); });
}

bool DesktopApp::destroy_window(const std::string& label) {
  return with_window(*this, label,
                     [](HostWindow& w) { gtk_widget_destroy(GTK_WIDGET(w.window)); });
}

bool DesktopApp::set_decorations(const std::string& label, bool on) {
  return with_window(*this, label,
                     [on](HostWindow& w) { gtk_window_set_decorated(w.window, on); });
}

bool DesktopApp::set_bounds(const std::string& label, const ScreenArea& area) {
  return with_window(*this, label, [area](HostWindow& w) {
    int width = std::max(1, area.width), height = std::max(1, area.height);
    gtk_window_move(w.window, area.x, area.y);
    // GTK holds a window the user cannot resize at its requested size and
    // ignores a resize, so for such a window the request is the size.
    if (!gtk_window_get_resizable(w.window))
      gtk_widget_set_size_request(GTK_WIDGET(w.window), width, height);
    gtk_window_resize(w.window, width, height);
  });
}

std::optional<ScreenArea> DesktopApp::monitor_area(const std::string& label) {
  if (std::this_thread::get_id() != g_main_thread) return std::nullopt;
  HostWindow* w = find(label);
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return std::nullopt;
  GdkMonitor* monitor = nullptr;
  GdkWindow* gdk_window = w ? gtk_widget_get_window(GTK_WIDGET(w->window)) : nullptr;
  if (gdk_window) monitor = gdk_display_get_monitor_at_window(display, gdk_window);
  if (monitor == nullptr) monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return std::nullopt;
  GdkRectangle r;
  gdk_monitor_get_workarea(monitor, &r);
  return ScreenArea{r.x, r.y, r.width, r.height};
}

std::optional<WindowPlace> DesktopApp::window_place(const std::string& label) {
  if (std::this_thread::get_id() != g_main_thread) return std::nullopt;
  HostWindow* w = find(label);
  if (w == nullptr || !gtk_widget_get_visible(GTK_WIDGET(w->window))) return std::nullopt;
  WindowPlace place;
  gtk_window_get_position(w->window, &place.bounds.x, &place.bounds.y);
  gtk_window_get_size(w->window, &place.bounds.width, &place.bounds.height);
  place.maximized = gtk_window_is_maximized(w->window);
  return place;
}

std::vector<std::string> DesktopApp::start_links() {
  std::vector<std::string> args;
  for (const auto& a : argv_)
    if (a != "--automation") args.push_back(a);
  auto link = scheme_link(args, config.url_schemes);
  if (!link) return {};
  return {*link};
}

void DesktopApp::forward_links(const std::vector<std::string>& args) {
  auto link = scheme_link(args, config.url_schemes);
  if (link) emit_all("deep-link://new-url", json::array({*link}));
}

void DesktopApp::listen(const std::string& event, std::function<void(const json&)> cb) {
  on_main([this, event, cb] { listeners_.emplace(event, cb); });
}

void DesktopApp::exit(int code) {
  on_main([this, code] {
    exit_code_ = code;
    std::vector<GtkWindow*> open;
    for (auto& [label, w] : windows_) open.push_back(w.window);
    for (GtkWindow* w : open) gtk_widget_destroy(GTK_WIDGET(w));
    g_application_quit(G_APPLICATION(gtk_app));
  });
}

void DesktopApp::restart() {
  restart_ = true;
  exit(0);
}

int run_desktop(const AppConfig& config, Hooks hooks, int argc, char** argv) {
  DesktopApp app(config, std::move(hooks), std::vector<std::string>(argv, argv + argc));
  return app.run(argc, argv);
}

}  // namespace tavro::host
