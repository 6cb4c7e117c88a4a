// Which window's page may call which of the framework's own commands. The
// page invokes them through the bridge like any command:
//   host:app.name, host:app.version -> text
//   host:window.info -> {label, title, x, y, width, height, maximized, minimized,
//     fullscreen, visible, focused, decorated, scaleFactor, theme, monitor}
//   host:opener.open_url {url} (http, https, mailto, tel)
//   host:opener.reveal_item_in_dir {path}
//   host:dialog.message {message, title?, kind?: info|warning|error,
//     buttons?: ok|yes_no} -> true for OK or Yes
//   host:dialog.open {title?, directory?, multiple?, defaultPath?,
//     filters?: [{name, extensions}]} -> path, [paths] or null
//   host:dialog.save {title?, defaultPath?, filters?} -> path or null
//   host:http.fetch {url, method?, headers?, body?} -> {status, statusText,
//     headers, body, url}; https under the team server's base only, redirects
//     answered as they are
//   host:notification.is_permission_granted, .request_permission, .notify {title, body, sound?}
//   host:process.exit {code?}, host:process.restart
//   host:updater.check -> null or {available, version, currentVersion, notes, date};
//     .download -> {downloaded}; .install and .download_and_install reject
//     with why nothing was installed
//   host:window.close, .minimize, .start_dragging, .toggle_maximize
//   host:automation.open_window {label} (only under --automation)
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavro::host {

enum class Grant {
  every_window,     // app information, events, read-only window queries, opener
  main_only,        // dialogs, HTTP fetch, notifications, process, updater, window controls
  automation_only,  // only while a WebDriver may drive the program
};

// Nothing for a name that is not a framework command.
std::optional<Grant> framework_command_grant(std::string_view name);

// Nothing when the window may call the command, else the text its call is
// rejected with (a name that is not a command gets the dispatcher's text).
std::optional<std::string> framework_command_refusal(std::string_view name,
                                                     std::string_view window, bool automation);

}  // namespace tavro::host
