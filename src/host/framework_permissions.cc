/*
 * Decides from a fixed table whether the page of a given window may call a host command. The name
 * is looked up first and yields a grant, which is then weighed against the window's label and the
 * automation flag. The outcome is nothing when the call may go ahead, or else the text to reject
 * it with; no state is kept between calls.
 */
#include "host/framework_permissions.h"

#include "lib/dispatch.h"

namespace tavro::host {

namespace {

struct Entry {
  std::string_view name;
  Grant grant;
};

// A name without a row is refused for every window, so forgetting one closes the command instead
// of opening it.
constexpr Entry kGrants[] = {
    {"host:app.name", Grant::every_window},
    {"host:app.version", Grant::every_window},
    {"host:window.info", Grant::every_window},
    {"host:opener.open_url", Grant::every_window},
    {"host:opener.reveal_item_in_dir", Grant::every_window},
    {"host:dialog.message", Grant::main_only},
    {"host:dialog.open", Grant::main_only},
    {"host:dialog.save", Grant::main_only},
    {"host:http.fetch", Grant::main_only},
    {"host:notification.is_permission_granted", Grant::main_only},
    {"host:notification.request_permission", Grant::main_only},
    {"host:notification.notify", Grant::main_only},
    {"host:process.exit", Grant::main_only},
    {"host:process.restart", Grant::main_only},
    {"host:updater.check", Grant::main_only},
    {"host:updater.download", Grant::main_only},
    {"host:updater.install", Grant::main_only},
    {"host:updater.download_and_install", Grant::main_only},
    {"host:window.close", Grant::main_only},
    {"host:window.minimize", Grant::main_only},
    {"host:window.start_dragging", Grant::main_only},
    {"host:window.toggle_maximize", Grant::main_only},
    {"host:automation.open_window", Grant::automation_only},
};

}  // namespace

std::optional<Grant> framework_command_grant(std::string_view name) {
  for (const auto& e : kGrants)
    if (e.name == name) return e.grant;
  return std::nullopt;
}

std::optional<std::string> framework_command_refusal(std::string_view name,
                                                     std::string_view window, bool automation) {
  auto grant = framework_command_grant(name);
  if (!grant) return command_not_found_text(name);
  // Automation does not widen the other grants: a window "note" may call "host:window.info", but
  // not "host:window.close", with or without it.
  bool allowed = *grant == Grant::every_window ||
                 (*grant == Grant::main_only && window == "main") ||
                 (*grant == Grant::automation_only && automation);
  if (allowed) return std::nullopt;
  return "Command " + std::string(name) + " is not allowed for window " + std::string(window);
}

}  // namespace tavro::host
