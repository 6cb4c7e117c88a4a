// The main window's place, kept when it loses the focus or closes and taken
// at the next start.
#include "app/window_memory.h"

#include <gtest/gtest.h>

#include "app/window_events.h"
#include "stores/json_store.h"
#include "support/recording_app.h"
#include "support/temp_home.h"

namespace tavro {
namespace {

using host::WindowEvent;
using host::WindowEventKind;

TEST(WindowMemory, a_kept_place_is_read_only_when_it_is_sound) {
  struct Case {
    const char* name;
    json stored;
    bool sound;
  };
  const json good = {{"x", -20}, {"y", 40}, {"width", 1100}, {"height", 700}, {"maximized", true}};
  auto without = [&](const char* member) {
    json copy = good;
    copy.erase(member);
    return copy;
  };
  auto with = [&](const char* member, json value) {
    json copy = good;
    copy[member] = std::move(value);
    return copy;
  };
  const std::vector<Case> cases = {
      {"all members", good, true},
      {"no maximized member: not maximized", without("maximized"), true},
      {"no width", without("width"), false},
      {"a size of nothing", with("height", 0), false},
      {"a size beyond any screen", with("width", 100000), false},
      {"a text for a number", with("x", "10"), false},
      {"a fraction", with("y", 1.5), false},
      {"not an object", json::array({1, 2}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(window_place_from(c.stored).has_value(), c.sound);
  }
  auto read = window_place_from(good);
  ASSERT_TRUE(read);
  EXPECT_EQ(window_place_json(*read), good);
  EXPECT_FALSE(window_place_from(without("maximized"))->maximized);
}

TEST(WindowMemory, the_main_window_opens_where_it_was_when_it_lost_the_focus_or_closed) {
  testing::TempHome home;
  testing::RecordingApp app;
  app.add_window("main");
  auto send = [&](WindowEventKind kind) {
    WindowEvent event{kind};
    handle_window_event(app, "main", event);
  };
  host::AppConfig config;
  WindowOptions main;
  main.label = "main";
  config.windows = {main};
  open_main_where_left(config);
  EXPECT_FALSE(config.windows[0].place) << "the first start leaves the place to the window manager";

  app.places["main"] = {{60, 30, 1000, 700}, false};
  send(WindowEventKind::focus_lost);
  app.places["main"] = {{0, 0, 1920, 1080}, true};
  send(WindowEventKind::close_requested);
  open_main_where_left(config);
  ASSERT_TRUE(config.windows[0].place);
  EXPECT_EQ(window_place_json(*config.windows[0].place),
            json({{"x", 60}, {"y", 30}, {"width", 1000}, {"height", 700}, {"maximized", true}}))
      << "a maximized window keeps the size it unmaximizes to";

  app.places["main"] = {{80, 90, 900, 600}, false};
  on_app_exit(app);
  open_main_where_left(config);
  EXPECT_EQ(config.windows[0].place->bounds.width, 900);
  EXPECT_EQ(config.windows[0].place->bounds.x, 80);
}

TEST(WindowMemory, a_file_that_holds_no_place_leaves_the_window_manager_to_choose) {
  testing::TempHome home;
  ASSERT_EQ(write_json_pretty("window.json", json("odd")), "");
  host::AppConfig config;
  WindowOptions main;
  main.label = "main";
  config.windows = {main};
  open_main_where_left(config);
  EXPECT_FALSE(config.windows[0].place);
}

}  // namespace
}  // namespace tavro
