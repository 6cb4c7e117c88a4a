#include <gtest/gtest.h>

#include <stdexcept>

#include "lib/window_placement.h"
#include "spine/spine_commands.h"
#include "spine/spine_windows.h"
#include "support/call_harness.h"
#include "support/recording_app.h"
#include "support/spine_fixture.h"

namespace tavro {
namespace {

using namespace std::chrono_literals;
using testing::call_command;
using testing::SentEvent;

struct Placement {
  const char* what;
  ScreenArea work_area;
  double height;
  double anchor;
  bool right;
  ScreenArea expected;
};

void expect_area(const ScreenArea& got, const ScreenArea& want) {
  EXPECT_EQ(std::tie(got.x, got.y, got.width, got.height),
            std::tie(want.x, want.y, want.width, want.height));
}

TEST(SpinePlacement, rail_hangs_from_the_work_area_top_at_its_edge) {
  const Placement cases[] = {
      {"default height is the collapsed strip", {0, 0, 1600, 1040}, 30, 0, false, {0, 0, 60, 30}},
      {"below the smallest height", {0, 0, 1600, 1040}, 5, 0, false, {0, 0, 60, 30}},
      {"never beyond the work area", {0, 0, 1600, 1040}, 5000, 0, false, {0, 0, 60, 1040}},
      {"right edge", {0, 0, 2560, 1040}, 200.5, 0, true, {2500, 0, 60, 201}},
      {"second monitor, task bar on top", {1920, 40, 1280, 984}, 300, 0, true,
       {3140, 40, 60, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_area(rail_bounds(c.work_area, c.height, c.right), c.expected);
  }
}

TEST(SpinePlacement, card_sits_beside_the_rail_at_the_clicked_face) {
  const Placement cases[] = {
      {"smallest height", {0, 0, 1600, 1000}, 100, 200, false, {68, 186, 372, 160}},
      {"at most the work area less 16", {0, 0, 1600, 1000}, 5000, 200, false, {68, 8, 372, 984}},
      {"anchor 0 keeps 8 px from the top", {0, 0, 1600, 1000}, 420, 0, false, {68, 8, 372, 420}},
      {"anchor near the bottom keeps 8 px from it", {0, 0, 1600, 1000}, 420, 990, false,
       {68, 572, 372, 420}},
      {"right side, 8 px from the rail", {0, 0, 1600, 1000}, 420, 100, true,
       {1160, 86, 372, 420}},
      {"inside an offset work area", {1920, 40, 1280, 984}, 420, 100, true, {2760, 126, 372, 420}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_area(card_bounds(c.work_area, c.height, c.anchor, c.right), c.expected);
  }
}

class SpineCommands : public testing::SpineTest {
 protected:
  void abandon_state() {
    try {
      auto state = lock_spine_state();
      throw std::runtime_error("holder failed");
    } catch (const std::runtime_error&) {
    }
    ASSERT_FALSE(lock_spine_state());
  }
  testing::Answer call(const std::string& name, json args = json::object()) {
    return call_command(name, std::move(args), &app);
  }
  Result fly_at(std::optional<std::string> bot, SpineClock::time_point now) {
    Call c;
    c.name = "spine_fly";
    c.app = &app;
    return spine_fly_at(c, std::move(bot), 120, now);
  }
  void expect_null(const testing::Answer& answer) {
    ASSERT_TRUE(answer.resolved) << answer.payload;
    EXPECT_EQ(answer.value(), nullptr);
  }
};

TEST_F(SpineCommands, spine_set_on_places_then_shows_the_rail_at_the_exact_edge) {
  app.add_window("spine-fly");
  expect_null(call("spine_set", {{"on", true}, {"edge", "right"}}));
  EXPECT_EQ(app.actions, (std::vector<std::string>{"create spine", "place spine", "show spine",
                                                   "hide spine-fly"}));
  const auto& rail = app.windows["spine"];
  EXPECT_FALSE(rail.options.visible);
  EXPECT_FALSE(rail.options.decorations);
  EXPECT_TRUE(rail.options.always_on_top);
  EXPECT_EQ(rail.options.title, "Tavro Spine");
  expect_area(*rail.bounds, {1540, 0, 60, 30});
  EXPECT_EQ(app.take_events(), (std::vector<SentEvent>{{"spine", "spine:edge", "right"}}));
  EXPECT_EQ(call("spine_current").value(),
            (json{{"bot", nullptr}, {"edge", "right"}, {"placeable", true}}));

  // Only the exact text "right" means right; calling again re-places the rail.
  expect_null(call("spine_set", {{"on", true}, {"edge", "Right"}}));
  expect_area(*app.windows["spine"].bounds, {0, 0, 60, 30});
  EXPECT_EQ(app.take_events(), (std::vector<SentEvent>{{"spine", "spine:edge", "left"}}));
}

TEST_F(SpineCommands, spine_set_off_destroys_card_then_rail_and_keeps_the_state) {
  expect_null(call("spine_set", {{"on", false}}));
  EXPECT_TRUE(app.actions.empty());
  expect_null(call("spine_set", {{"on", true}, {"edge", "right"}}));
  expect_null(call("spine_fly", {{"bot", "b1"}, {"anchor", 10}}));
  app.actions.clear();
  expect_null(call("spine_set", {{"on", false}, {"edge", nullptr}}));
  EXPECT_EQ(app.actions, (std::vector<std::string>{"destroy spine-fly", "destroy spine"}));
  EXPECT_EQ(call("spine_current").value(),
            (json{{"bot", "b1"}, {"edge", "right"}, {"placeable", true}}));
}

TEST_F(SpineCommands, arguments_are_read_before_anything_happens) {
  auto missing = call("spine_set", {{"edge", "right"}});
  EXPECT_FALSE(missing.resolved);
  EXPECT_EQ(missing.payload,
            "invalid args `on` for command `spine_set`: command spine_set missing required key on");
  auto mistyped = call("spine_fly", {{"bot", "b1"}, {"anchor", "top"}});
  EXPECT_FALSE(mistyped.resolved);
  EXPECT_EQ(mistyped.payload, "invalid args `anchor` for command `spine_fly`: invalid type: "
                              "string \"top\", expected f64");
  EXPECT_TRUE(app.actions.empty());
}

TEST_F(SpineCommands, spine_fly_opens_the_card_and_without_a_bot_closes_it) {
  expect_null(call("spine_fly", {{"anchor", 0}}));
  EXPECT_EQ(app.actions, (std::vector<std::string>{"create spine-fly", "hide spine-fly"}));
  EXPECT_EQ(app.take_events(), (std::vector<SentEvent>{{"spine", "spine:fly-open", false}}));
  EXPECT_EQ(call("spine_current").value()["bot"], nullptr);

  app.actions.clear();
  expect_null(call("spine_fly", {{"bot", "b1"}, {"anchor", 200}}));
  EXPECT_EQ(app.actions,
            (std::vector<std::string>{"place spine-fly", "show spine-fly", "focus spine-fly"}));
  expect_area(*app.windows["spine-fly"].bounds, {68, 186, 372, 420});
  EXPECT_EQ(app.take_events(), (std::vector<SentEvent>{{"spine-fly", "spine:bot", "b1"},
                                                       {"spine", "spine:fly-open", true}}));
  EXPECT_EQ(call("spine_current").value()["bot"], "b1");
}

TEST_F(SpineCommands, a_click_right_after_the_card_lost_focus_closes_it_instead) {
  auto t0 = SpineClock::now();
  auto lost_focus = [&](const char* bot) {
    auto state = lock_spine_state();
    (*state)->blur = SpineBlur{t0, std::string(bot)};
  };
  lost_focus("b1");
  app.actions.clear();
  ASSERT_EQ(fly_at("b1", t0 + 349ms).value, nullptr);
  EXPECT_EQ(app.actions, (std::vector<std::string>{"create spine-fly"}));
  // The record is spent: the next click opens the card.
  ASSERT_EQ(fly_at("b1", t0 + 360ms).value, nullptr);
  EXPECT_TRUE(app.windows["spine-fly"].visible);

  const struct {
    const char* what;
    const char* bot;
    std::chrono::milliseconds after;
  } opens[] = {{"the guard has run out", "b1", 350ms}, {"another bot", "b2", 10ms}};
  for (const auto& c : opens) {
    SCOPED_TRACE(c.what);
    app.hide_window("spine-fly");
    lost_focus("b1");
    ASSERT_EQ(fly_at(c.bot, t0 + c.after).value, nullptr);
    EXPECT_TRUE(app.windows["spine-fly"].visible);
    EXPECT_FALSE(lock_spine_state().value()->blur);
  }
}

TEST_F(SpineCommands, a_height_change_below_one_pixel_moves_nothing) {
  expect_null(call("spine_rail_size", {{"height", 300}}));
  EXPECT_TRUE(app.actions.empty());  // no rail yet: the height waits for it
  expect_null(call("spine_set", {{"on", true}}));
  expect_area(*app.windows["spine"].bounds, {0, 0, 60, 300});
  app.actions.clear();
  expect_null(call("spine_rail_size", {{"height", 300.4}}));
  EXPECT_TRUE(app.actions.empty());
  expect_null(call("spine_rail_size", {{"height", 301}}));
  expect_area(*app.windows["spine"].bounds, {0, 0, 60, 301});

  expect_null(call("spine_fly", {{"bot", "b1"}, {"anchor", 0}}));
  app.actions.clear();
  expect_null(call("spine_fly_size", {{"height", 420.9}}));
  EXPECT_TRUE(app.actions.empty());
  expect_null(call("spine_fly_size", {{"height", 500}}));
  expect_area(*app.windows["spine-fly"].bounds, {68, 8, 372, 500});
}

TEST_F(SpineCommands, without_a_screen_placement_rejects_with_no_screen) {
  app.screen.reset();
  auto answer = call("spine_set", {{"on", true}});
  EXPECT_FALSE(answer.resolved);
  EXPECT_EQ(answer.payload, "no screen");
  EXPECT_FALSE(app.windows["spine"].visible);
}

TEST_F(SpineCommands, an_abandoned_state_rejects_or_falls_back_as_each_command_says) {
  expect_null(call("spine_fly", {{"bot", "b1"}, {"anchor", 0}}));
  abandon_state();
  for (const char* name : {"spine_fly", "spine_rail_size", "spine_fly_size"}) {
    auto answer = call(name, {{"bot", "b2"}, {"anchor", 0}, {"height", 900}});
    EXPECT_FALSE(answer.resolved) << name;
    EXPECT_EQ(answer.payload, "state") << name;
  }
  EXPECT_EQ(call("spine_current").value(),
            (json{{"bot", nullptr}, {"edge", "left"}, {"placeable", true}}));
  // The rail goes up at the edge asked for, with the smallest height.
  expect_null(call("spine_set", {{"on", true}, {"edge", "right"}}));
  expect_area(*app.windows["spine"].bounds, {1540, 0, 60, 30});
  // Closing the card needs no state.
  expect_null(call("spine_fly", {{"anchor", 0}}));
}

TEST_F(SpineCommands, close_spine_windows_is_harmless_twice) {
  expect_null(call("spine_set", {{"on", true}}));
  expect_null(call("spine_fly", {{"bot", "b1"}, {"anchor", 0}}));
  close_spine_windows(app);
  close_spine_windows(app);
  EXPECT_FALSE(app.window_exists("spine"));
  EXPECT_FALSE(app.window_exists("spine-fly"));
  EXPECT_TRUE(app.window_exists("main"));
}

TEST_F(SpineCommands, spine_open_main_hides_the_card_and_brings_main_forward) {
  expect_null(call("spine_fly", {{"bot", "b1"}, {"anchor", 0}}));
  app.hide_window("main");
  app.take_events();
  app.actions.clear();

  expect_null(call("spine_open_main", {{"bot", "b1"}}));
  EXPECT_EQ(app.actions, (std::vector<std::string>{"hide spine-fly", "show main", "focus main"}));
  EXPECT_EQ(app.take_events(),
            (std::vector<SentEvent>{{"spine", "spine:fly-open", false},
                                    {"*", "spine:open", {{"bot", "b1"}, {"run", nullptr}}}}));

  const struct {
    const char* what;
    json args;
    std::vector<SentEvent> events;
  } cases[] = {
      {"a thread of a bot", {{"bot", "b1"}, {"run", "r7"}},
       {{"*", "spine:open", {{"bot", "b1"}, {"run", "r7"}}}}},
      {"a run alone", {{"bot", nullptr}, {"run", "r7"}},
       {{"*", "spine:open", {{"bot", nullptr}, {"run", "r7"}}}}},
      {"neither: only to the front", json::object(), {}},
  };
  app.destroy_window("spine-fly");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_null(call("spine_open_main", c.args));
    EXPECT_EQ(app.take_events(), c.events);
  }
}

TEST_F(SpineCommands, spine_open_main_without_main_creates_nothing) {
  app.destroy_window("main");
  app.actions.clear();
  expect_null(call("spine_open_main", {{"bot", "b1"}, {"run", "r1"}}));
  EXPECT_TRUE(app.actions.empty());
  EXPECT_TRUE(app.take_events().empty());
}

TEST_F(SpineCommands, spine_room_is_never_supported_here) {
  for (bool on : {true, false})
    for (bool prompt : {true, false})
      EXPECT_EQ(call("spine_room", {{"on", on}, {"prompt", prompt}}).value(),
                (json{{"trusted", false}, {"supported", false}}));
  EXPECT_FALSE(call("spine_room", {{"on", true}}).resolved);
}

TEST_F(SpineCommands, where_windows_cannot_place_themselves_no_spine_window_is_drawn) {
  windows_place_themselves() = false;
  for (const auto& [name, args] : std::vector<std::pair<std::string, json>>{
           {"spine_set", {{"on", true}, {"edge", "right"}}},
           {"spine_fly", {{"bot", "b1"}, {"anchor", 0}}}}) {
    auto answer = call(name, args);
    EXPECT_FALSE(answer.resolved) << name;
    EXPECT_EQ(answer.payload, kSpineNotPlaceable) << name;
  }
  EXPECT_TRUE(app.actions.empty());
  EXPECT_TRUE(app.take_events().empty());
  // Switching off and closing the card still answer as everywhere.
  expect_null(call("spine_set", {{"on", false}}));
  expect_null(call("spine_fly", {{"anchor", 0}}));
  EXPECT_EQ(call("spine_current").value(),
            (json{{"bot", nullptr}, {"edge", "left"}, {"placeable", false}}));
}

}  // namespace
}  // namespace tavro
