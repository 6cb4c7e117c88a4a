// Which window's page may call which of the framework's own commands.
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
