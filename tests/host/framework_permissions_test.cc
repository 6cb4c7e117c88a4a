#include <gtest/gtest.h>

#include "host/framework_permissions.h"

using namespace tavro::host;

TEST(FrameworkPermissions, spine_windows_are_refused_what_only_main_may_call) {
  for (const char* name :
       {"host:dialog.message", "host:dialog.open", "host:dialog.save", "host:http.fetch",
        "host:notification.notify", "host:process.exit", "host:process.restart",
        "host:updater.check", "host:updater.download_and_install", "host:window.close",
        "host:window.start_dragging", "host:window.toggle_maximize", "host:window.minimize"}) {
    EXPECT_EQ(framework_command_refusal(name, "main", false), std::nullopt) << name;
    for (const char* window : {"spine", "spine-fly"})
      EXPECT_EQ(framework_command_refusal(name, window, false),
                "Command " + std::string(name) + " is not allowed for window " + window);
  }
}

TEST(FrameworkPermissions, every_window_may_ask_about_itself_and_open_links) {
  for (const char* name : {"host:app.name", "host:app.version", "host:window.info",
                           "host:opener.open_url", "host:opener.reveal_item_in_dir"})
    for (const char* window : {"main", "spine", "spine-fly"})
      EXPECT_EQ(framework_command_refusal(name, window, false), std::nullopt) << name << window;
}

TEST(FrameworkPermissions, automation_commands_exist_only_under_automation) {
  EXPECT_NE(framework_command_refusal("host:automation.open_window", "main", false), std::nullopt);
  EXPECT_EQ(framework_command_refusal("host:automation.open_window", "main", true), std::nullopt);
}

TEST(FrameworkPermissions, unknown_framework_names_are_not_found) {
  EXPECT_EQ(framework_command_refusal("host:deep-link.register", "main", true),
            "Command host:deep-link.register not found");
}
