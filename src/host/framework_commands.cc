// The framework's page commands that need no file of their own: app
// information, window queries and controls, the opener, notifications,
// process exit and restart.
#include "host/framework_commands.h"

#include "host/event_sound.h"

#include "host/framework_permissions.h"
#include "host/url_rules.h"
#include "lib/dispatch.h"

namespace tavro::host {

// An absent key, a value that is not a string and arguments that are not an object all give the
// fallback. An empty string that was sent counts as present and is returned as it is.
std::string text_arg(const Call& call, const char* key, const std::string& fallback) {
  auto it = call.args.is_object() ? call.args.find(key) : call.args.end();
  if (call.args.is_object() && it != call.args.end() && it->is_string()) return it->get<std::string>();
  return fallback;
}

// Only a JSON true counts: the string "true" or the number 1 gives false, as an absent key does.
bool bool_arg(const Call& call, const char* key) {
  if (!call.args.is_object()) return false;
  auto it = call.args.find(key);
  return it != call.args.end() && it->is_boolean() && it->get<bool>();
}

// Looks the label up afresh at each call. The result is null when no window has that label, so
// callers test it or pass it where GTK accepts a missing parent.
GtkWindow* calling_window(DesktopApp& app, const Call& call) {
  HostWindow* w = app.find(call.window);
  return w ? w->window : nullptr;
}

namespace {

void app_name(DesktopApp& app, const Call& call) { call.reply->resolve(json(app.config.product_name)); }
void app_version(DesktopApp& app, const Call& call) { call.reply->resolve(json(app.config.version)); }

// Either sign is enough: the application's dark preference, or a theme name ending in "-dark", so
// "Adwaita-dark" counts even while the preference is off.
bool prefers_dark() {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return false;
  gboolean dark = FALSE;
  gchar* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &theme,
               nullptr);
  bool named_dark = theme && g_str_has_suffix(theme, "-dark");
  // g_object_get hands out a copy of the name, which is freed here once the suffix test has read
  // it.
  g_free(theme);
  return dark || named_dark;
}

void window_info(DesktopApp& app, const Call& call) {
  GtkWindow* w = calling_window(app, call);
  if (w == nullptr) return call.reply->reject("the window is gone");
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(w, &x, &y);
  gtk_window_get_size(w, &width, &height);
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
  // A widget has no GdkWindow until it is realized; the state is then empty, and maximized,
  // minimized and fullscreen all come out false.
  GdkWindowState state = gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
  json info{{"label", call.window},
            {"title", gtk_window_get_title(w) ? gtk_window_get_title(w) : ""},
            {"x", x},
            {"y", y},
            {"width", width},
            {"height", height},
            {"maximized", (state & GDK_WINDOW_STATE_MAXIMIZED) != 0},
            {"minimized", (state & GDK_WINDOW_STATE_ICONIFIED) != 0},
            {"fullscreen", (state & GDK_WINDOW_STATE_FULLSCREEN) != 0},
            {"visible", gtk_widget_get_visible(GTK_WIDGET(w)) == TRUE},
            {"focused", gtk_window_is_active(w) == TRUE},
            {"decorated", gtk_window_get_decorated(w) == TRUE},
            {"scaleFactor", gtk_widget_get_scale_factor(GTK_WIDGET(w))},
            {"theme", prefers_dark() ? "dark" : "light"}};
  // The monitor member is left out when the area is unknown, so the page must expect it to be
  // absent.
  if (auto area = app.monitor_area(call.window))
    info["monitor"] = {{"x", area->x}, {"y", area->y}, {"width", area->width},
                       {"height", area->height}};
  call.reply->resolve(info);
}

void open_url(DesktopApp&, const Call& call) {
  std::string url = text_arg(call, "url");
  // The check has to come before the launch, which would hand an address of another scheme to
  // whatever program the desktop registers for it.
  if (!opener_allowed(url))
    return call.reply->reject("The system opener takes only http, https, mailto and tel addresses.");
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    std::string text = error ? error->message : "the address could not be opened";
    g_clear_error(&error);
    return call.reply->reject(text);
  }
  call.reply->resolve(json());
}

// Opens the folder that holds the path; "/" has no parent and is opened itself. A failed launch
// goes unreported.
void open_folder_of(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GFile* parent = g_file_get_parent(file);
  char* uri = g_file_get_uri(parent ? parent : file);
  g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
  g_free(uri);
  if (parent) g_object_unref(parent);
  g_object_unref(file);
}

// The file manager selects the item when it offers the freedesktop
// interface; otherwise its folder is opened.
void reveal_item(DesktopApp&, const Call& call) {
  std::string path = text_arg(call, "path");
  // A relative path would be resolved against the working directory of this process, which the
  // page knows nothing of.
  if (path.empty() || !g_path_is_absolute(path.c_str()))
    return call.reply->reject("reveal needs an absolute path");
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  g_object_unref(file);
  const gchar* uris[] = {uri, nullptr};
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) {
    g_free(uri);
    open_folder_of(path);
    return call.reply->resolve(json());
  }
  // Runs without blocking the main loop, for at most 5000 ms. The path is copied to the heap
  // because this function has returned when the callback runs; the callback frees that copy and
  // the bus reference whether the call succeeded or not. The "^as" format copies the strings too,
  // so uri can be freed while the call is under way.
  g_dbus_connection_call(
      bus, "org.freedesktop.FileManager1",
      "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems",
      g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      [](GObject* bus, GAsyncResult* result, gpointer data) {
        auto* folder = static_cast<std::string*>(data);
        // An error of any kind, such as no file manager offering the interface or the time running
        // out, gives a null answer and leads to the plain folder.
        GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
        if (answer) g_variant_unref(answer);
        else open_folder_of(*folder);
        g_object_unref(bus);
        delete folder;
      },
      new std::string(path));
  g_free(uri);
  // Resolved without waiting for the file manager, so the page learns that the request was made,
  // not that the item was shown.
  call.reply->resolve(json());
}

void notification_granted(DesktopApp&, const Call& call) { call.reply->resolve(json(true)); }
void notification_request(DesktopApp&, const Call& call) { call.reply->resolve(json("granted")); }

void notification_notify(DesktopApp& app, const Call& call) {
  // An absent title becomes the product name, but an empty one that was sent is kept.
  GNotification* n = g_notification_new(text_arg(call, "title", app.config.product_name).c_str());
  std::string body = text_arg(call, "body");
  if (!body.empty()) g_notification_set_body(n, body.c_str());
  // With a null id each notification stands by itself: a later one does not replace it, and it
  // cannot be withdrawn.
  g_application_send_notification(G_APPLICATION(app.gtk_app), nullptr, n);
  g_object_unref(n);
  std::string sound = text_arg(call, "sound");
  // A missing or refused name only leaves out the sound; the notification is already sent and the
  // call still succeeds.
  if (is_sound_name(sound)) play_event_sound(sound);
  call.reply->resolve(json());
}

void process_exit(DesktopApp& app, const Call& call) {
  // Only a JSON integer is taken: 3 exits with 3, while 1.5, "3" or no code gives 0. The test also
  // proves that the key exists, which the lookup with [] on constant arguments requires.
  int code = call.args.is_object() && call.args.value("code", json()).is_number_integer()
                 ? call.args["code"].get<int>()
                 : 0;
  // The reply goes out before exit is called, while the page that waits for it is still there.
  call.reply->resolve(json());
  app.exit(code);
}

void process_restart(DesktopApp& app, const Call& call) {
  call.reply->resolve(json());
  app.restart();
}

void window_close(DesktopApp& app, const Call& call) {
  GtkWindow* w = calling_window(app, call);
  // Answered before the close, which may take away the page that asked. A window already gone
  // counts as success.
  call.reply->resolve(json());
  // A close request, like the user's: the window-event handler may keep it.
  if (w) gtk_window_close(w);
}

void window_minimize(DesktopApp& app, const Call& call) {
  if (GtkWindow* w = calling_window(app, call)) gtk_window_iconify(w);
  call.reply->resolve(json());
}

void window_toggle_maximize(DesktopApp& app, const Call& call) {
  if (GtkWindow* w = calling_window(app, call)) {
    // Goes by the window's present state, so a maximize made through the window manager is undone
    // as well.
    if (gtk_window_is_maximized(w)) gtk_window_unmaximize(w);
    else gtk_window_maximize(w);
  }
  call.reply->resolve(json());
}

void window_start_dragging(DesktopApp& app, const Call& call) {
  GtkWindow* w = calling_window(app, call);
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (w == nullptr || pointer == nullptr) return call.reply->reject("no pointer to drag with");
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  // The press that began the drag went to the web view and is not at hand here, so button 1, the
  // pointer's present root coordinates and GDK_CURRENT_TIME take its place.
  gtk_window_begin_move_drag(w, 1, x, y, GDK_CURRENT_TIME);
  call.reply->resolve(json());
}

// Lets an automated test open a window of another label, as the Spine
// commands do, to drive its page.
void automation_open_window(DesktopApp& app, const Call& call) {
  std::string label = text_arg(call, "label");
  if (label.empty() || label == "main") return call.reply->reject("a window label other than main");
  app.create_window(window_options_for(label));
  call.reply->resolve(json());
}

// Handlers share one signature, so the table can hold plain function pointers, including those
// defined in the dialog and network files.
struct Entry {
  std::string_view name;
  FrameworkCommand run;
};

// A new command needs a row here and one of the same name in kGrants. With the grant alone, the
// call passes the permission check and then ends in the not-found answer of run_framework_command.
constexpr Entry kCommands[] = {
    {"host:app.name", app_name},
    {"host:app.version", app_version},
    {"host:window.info", window_info},
    {"host:opener.open_url", open_url},
    {"host:opener.reveal_item_in_dir", reveal_item},
    {"host:dialog.message", dialog_message},
    {"host:dialog.open", dialog_open},
    {"host:dialog.save", dialog_save},
    {"host:http.fetch", http_fetch},
    {"host:notification.is_permission_granted", notification_granted},
    {"host:notification.request_permission", notification_request},
    {"host:notification.notify", notification_notify},
    {"host:process.exit", process_exit},
    {"host:process.restart", process_restart},
    {"host:updater.check", updater_check},
    {"host:updater.download", updater_download},
    {"host:updater.install", updater_install},
    {"host:updater.download_and_install", updater_download_and_install},
    {"host:window.close", window_close},
    {"host:window.minimize", window_minimize},
    {"host:window.start_dragging", window_start_dragging},
    {"host:window.toggle_maximize", window_toggle_maximize},
    {"host:automation.open_window", automation_open_window},
};

}  // namespace

// The permission check comes before the search, so the handlers do not test the window's rights
// themselves and must not be reached by another way. For example, "host:window.close" from a
// window "note" is rejected at the first step, while the same call from "main" goes on to
// window_close.
void run_framework_command(DesktopApp& app, const Call& call) {
  if (auto refused = framework_command_refusal(call.name, call.window, app.automation))
    return call.reply->reject(*refused);
  for (const auto& e : kCommands) {
    if (e.name == call.name) return e.run(app, call);
  }
  call.reply->reject(command_not_found_text(call.name));
}

}  // namespace tavro::host
