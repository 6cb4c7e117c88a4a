// The GTK side of the desktop framework, shared by its source files. Only
// src/host includes this header.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/desktop.h"

namespace tavro::host {

// The browser name a WebDriver session asks for.
inline constexpr const char* kAutomationBrowserName = "tavro";

struct HostWindow {
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  // Asked again at every showing: the window manager forgets it when the
  // window is hidden.
  bool on_all_workspaces = false;
};

class DesktopApp final : public Desktop {
 public:
  DesktopApp(const AppConfig& config, Hooks hooks, std::vector<std::string> argv);
  ~DesktopApp() override;
  int run(int argc, char** argv);

  // AppHandle
  bool window_exists(const std::string& label) override;
  void emit_to(const std::string& label, const std::string& event, const json& payload) override;
  void emit_all(const std::string& event, const json& payload) override;
  bool create_window(const WindowOptions& options) override;
  bool show_window(const std::string& label) override;
  bool hide_window(const std::string& label) override;
  bool focus_window(const std::string& label) override;
  bool destroy_window(const std::string& label) override;
  bool set_decorations(const std::string& label, bool on) override;
  bool set_bounds(const std::string& label, const ScreenArea& area) override;
  std::optional<ScreenArea> monitor_area(const std::string& label) override;
  std::optional<WindowPlace> window_place(const std::string& label) override;

  // Desktop
  std::vector<std::string> start_links() override;
  void forward_links(const std::vector<std::string>& args) override;
  void listen(const std::string& event, std::function<void(const json&)> cb) override;
  void exit(int code) override;

  // For the framework's own files; main thread only.
  HostWindow* find(const std::string& label);
  HostWindow* find_by_view(WebKitWebView* view);
  // Delivers an event to the listeners of the program and then to the pages
  // of one window (target) or of all.
  void dispatch_event(const std::string& event, const json& payload,
                      const std::string* target_label);
  void window_added(HostWindow window);
  void window_gone(const std::string& label);
  void window_event(const std::string& label, WindowEvent& event);
  void restart();

  const AppConfig& config;
  Hooks hooks;
  const std::string launch_key;
  const bool automation;
  WebKitWebContext* context = nullptr;
  GtkApplication* gtk_app = nullptr;

 private:
  void start_primary();
  static int on_command_line(GApplication*, GApplicationCommandLine*, gpointer);
  static void on_shutdown(GApplication*, gpointer);

  std::vector<std::string> argv_;
  std::map<std::string, HostWindow> windows_;
  std::multimap<std::string, std::function<void(const json&)>> listeners_;
  bool started_ = false;
  bool restart_ = false;
  int exit_code_ = 0;
  // Labels of the open windows, readable from any thread.
  std::mutex labels_mu_;
  std::set<std::string> labels_;
};

// Pieces of the framework, each in its own file.
void register_schemes(DesktopApp& app);                                // schemes.cc
HostWindow open_window(DesktopApp& app, const WindowOptions& options);  // window.cc
void attach_bridge(DesktopApp& app, WebKitUserContentManager* manager,
                   const std::string& label);                          // bridge.cc
void deliver_event(WebKitWebView* view, const std::string& event, const json& payload);
void enable_automation(DesktopApp& app);                               // automation.cc
// Tells the view's page of files dragged over it from the system.      // window_drops.cc
void watch_drops(DesktopApp& app, WebKitWebView* view);
// Answers a page call to one of the framework's own commands (those whose
// name begins with "host:").                                           // framework_commands.cc
void run_framework_command(DesktopApp& app, const Call& call);

}  // namespace tavro::host
