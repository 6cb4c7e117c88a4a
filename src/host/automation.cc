// WebDriver sessions, only when the program was started with --automation:
// the driver then drives window `main` itself.
#include <cstdio>

#include "host/gtk_desktop.h"

namespace tavro::host {

namespace {

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  auto* app = static_cast<DesktopApp*>(data);
  HostWindow* main = app->find("main");
  if (main == nullptr) {
    app->create_window(window_options_for("main"));
    main = app->find("main");
  }
  return main ? main->view : nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* app = static_cast<DesktopApp*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, kAutomationBrowserName);
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(app->config.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), app);
}

}  // namespace

void enable_automation(DesktopApp& app) {
  webkit_web_context_set_automation_allowed(app.context, TRUE);
  g_signal_connect(app.context, "automation-started", G_CALLBACK(on_automation_started), &app);
}

}  // namespace tavro::host
