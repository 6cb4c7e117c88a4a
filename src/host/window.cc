// A window by label: one GTK window holding one web view of the embedded
// page, which never leaves the program's own origin.
#include <algorithm>

#include "host/app_icon.h"
#include "host/bridge_protocol.h"
#include "host/gtk_desktop.h"
#include "host/url_rules.h"

namespace tavro::host {

namespace {

struct WindowLink {
  DesktopApp* app;
  std::string label;
};

WindowLink* link_of(gpointer data) { return static_cast<WindowLink*>(data); }

void open_with_system(const char* uri) {
  if (uri == nullptr || !opener_allowed(uri)) return;
  g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
}

// Frames may show the program's own schemes and inert documents; nothing of
// another origin is ever loaded into a view that carries the bridge.
bool may_load(const std::string& uri, const DesktopApp& app) {
  if (is_app_page(uri)) return true;
  for (std::string_view inert : {"about:", "data:", "blob:"})
    if (uri.starts_with(inert)) return true;
  for (const auto& scheme : app.hooks.schemes)
    if (uri.starts_with(scheme.name + ":")) return true;
  return false;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string target = uri ? uri : "";
  guint modifiers = webkit_navigation_action_get_modifiers(action);
  bool clicked =
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  bool elsewhere = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
                   (modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0;

  if (!elsewhere && may_load(target, *link_of(data)->app)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // Only a person's click hands an address to the system, so a frame that
  // points elsewhere cannot open pages on its own.
  if (clicked || webkit_navigation_action_is_user_gesture(action)) open_with_system(uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
  if (webkit_navigation_action_is_user_gesture(action))
    open_with_system(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  return nullptr;
}

// The page's alert and confirm as native dialogs. Handled here, before the
// page goes on: confirm's answer is what the calling code reads.
gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer) {
  auto kind = webkit_script_dialog_get_dialog_type(dialog);
  if (kind != WEBKIT_SCRIPT_DIALOG_ALERT && kind != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWidget* box = gtk_message_dialog_new(
      GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr, GTK_DIALOG_MODAL,
      kind == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
      kind == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_BUTTONS_OK : GTK_BUTTONS_YES_NO, "%s",
      webkit_script_dialog_get_message(dialog));
  gtk_window_set_title(GTK_WINDOW(box), "Tavro");
  int answer = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  if (kind == WEBKIT_SCRIPT_DIALOG_CONFIRM)
    webkit_script_dialog_confirm_set_confirmed(dialog, answer == GTK_RESPONSE_YES);
  return TRUE;
}

// The view asks to close (window.close(), or the end of an automation
// session): the window goes with it.
void on_view_close(WebKitWebView* view, gpointer) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (GTK_IS_WINDOW(toplevel)) gtk_widget_destroy(toplevel);
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  WindowEvent event{WindowEventKind::close_requested};
  link_of(data)->app->window_event(link_of(data)->label, event);
  return event.cancel_close ? TRUE : FALSE;
}

gboolean on_focus(GtkWidget*, GdkEventFocus* focus, gpointer data) {
  WindowEvent event{focus->in ? WindowEventKind::focus_gained : WindowEventKind::focus_lost};
  link_of(data)->app->window_event(link_of(data)->label, event);
  return FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
  WindowLink* link = link_of(data);
  link->app->window_gone(link->label);
  WindowEvent event{WindowEventKind::destroyed};
  link->app->window_event(link->label, event);
}

void drop_link(gpointer data, GClosure*) { delete link_of(data); }

template <typename Handler>
void connect(gpointer instance, const char* signal, Handler handler, DesktopApp& app,
             const std::string& label) {
  g_signal_connect_data(instance, signal, G_CALLBACK(handler), new WindowLink{&app, label},
                        drop_link, GConnectFlags(0));
}

// Whether the top-left part of the area, where the title bar is, lies on a
// monitor: a screen unplugged since leaves the placing to the window manager.
bool on_some_monitor(const ScreenArea& area) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return false;
  GdkRectangle corner{area.x, area.y, std::min(area.width, 200), 40};
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkRectangle geometry;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &geometry);
    if (gdk_rectangle_intersect(&corner, &geometry, nullptr)) return true;
  }
  return false;
}

}  // namespace

HostWindow open_window(DesktopApp& app, const WindowOptions& options) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  attach_bridge(app, manager, options.label);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.context,
                                            "user-content-manager", manager,
                                            "is-controlled-by-automation", app.automation,
                                            nullptr));
  g_object_unref(manager);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // The page is flat text and boxes, with no WebGL and no 3D transforms: the
  // GL compositor would cost the web process a GL context (on a machine
  // without a GPU driver, a shader compiler) and half a second before the
  // first frame, for nothing it draws. A desktop with a GPU loses nothing the
  // page uses, since scrolling and CSS animations draw without it.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  connect(view, "decide-policy", on_decide_policy, app, options.label);
  connect(view, "create", on_create, app, options.label);
  connect(view, "close", on_view_close, app, options.label);
  // Under automation the driver answers the page's dialogs itself.
  if (!app.automation) connect(view, "script-dialog", on_script_dialog, app, options.label);
  watch_drops(app, view);

  GtkWidget* window = gtk_application_window_new(app.gtk_app);
  gtk_window_set_title(GTK_WINDOW(window), options.title.c_str());
  // The label tells the windows apart to the window manager (WM_WINDOW_ROLE),
  // since the card and window main share their title.
  gtk_window_set_role(GTK_WINDOW(window), options.label.c_str());
  set_app_icon(GTK_WINDOW(window));
  gtk_window_set_default_size(GTK_WINDOW(window), options.width, options.height);
  if (options.place) {
    const ScreenArea& b = options.place->bounds;
    gtk_window_set_default_size(GTK_WINDOW(window), std::max(b.width, options.min_width),
                                std::max(b.height, options.min_height));
    if (on_some_monitor(b)) gtk_window_move(GTK_WINDOW(window), b.x, b.y);
    if (options.place->maximized) gtk_window_maximize(GTK_WINDOW(window));
  }
  if (options.min_width > 0 || options.min_height > 0) {
    GdkGeometry hints{};
    hints.min_width = options.min_width;
    hints.min_height = options.min_height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_decorated(GTK_WINDOW(window), options.decorations);
  gtk_window_set_resizable(GTK_WINDOW(window), options.resizable);
  gtk_window_set_keep_above(GTK_WINDOW(window), options.always_on_top);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), options.skip_taskbar);
  gtk_window_set_skip_pager_hint(GTK_WINDOW(window), options.skip_taskbar);
  gtk_window_set_focus_on_map(GTK_WINDOW(window), options.takes_focus);
  if (options.on_all_workspaces) gtk_window_stick(GTK_WINDOW(window));
  // Without a compositor an alpha visual paints its clear parts black, so
  // the window then stays opaque and the page's own background shows.
  GdkScreen* screen = gtk_widget_get_screen(window);
  GdkVisual* rgba = gdk_screen_get_rgba_visual(screen);
  if (options.transparent && rgba != nullptr && gdk_screen_is_composited(screen)) {
    gtk_widget_set_visual(window, rgba);
    gtk_widget_set_app_paintable(window, TRUE);
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
  }
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

  connect(window, "delete-event", on_delete, app, options.label);
  connect(window, "focus-in-event", on_focus, app, options.label);
  connect(window, "focus-out-event", on_focus, app, options.label);
  connect(window, "destroy", on_destroy, app, options.label);

  webkit_web_view_load_uri(view, app_page_url("index.html").c_str());
  if (options.visible) gtk_widget_show_all(window);
  return HostWindow{options.label, GTK_WINDOW(window), view, options.on_all_workspaces};
}

}  // namespace tavro::host
