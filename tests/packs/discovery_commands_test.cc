// Discovery, sharing and onboarding commands against a fake Zelko server
// and discover.json: the two forms of the state, the local road of a
// reaction and its queue, and the pass-through answers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "route_fake.h"
#include "support/call_harness.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::error_envelope;
using testing::ok_envelope;

class DiscoveryCommands : public testing::RouteFakeTest {};

const json kSuggestions = {{{"id", "s1"}, {"statement", "S"}}, {{"id", "s2"}}};

TEST_F(DiscoveryCommands, discover_state_answers_the_server_form_only_with_a_suggestions_member) {
  struct Case {
    json data;
    json expected;
  };
  const json file_form = {{"agentEnabled", true}, {"niches", {"from file"}}, {"suggestions", json::array()}};
  const std::vector<Case> cases = {
      {{{"suggestions", kSuggestions}},
       {{"agentEnabled", true}, {"live", true}, {"niches", json::array()}, {"summary", ""}, {"suggestions", kSuggestions}}},
      {{{"suggestions", nullptr}, {"niches", "text"}, {"summary", "S"}},
       {{"agentEnabled", true}, {"live", true}, {"niches", "text"}, {"summary", "S"}, {"suggestions", nullptr}}},
      {{{"niches", {"n"}}}, file_form},
      {json::array(), file_form},
  };
  for (const Case& c : cases) {
    store("discover.json", {{"niches", {"from file"}}, {"suggestions", json::array()}});
    serve({{"discover_get", ok_envelope(c.data)}});
    EXPECT_EQ(call_command("discover_state").value(), c.expected) << c.data.dump();
  }
  set_reply("discover_get", ok_envelope({{"niches", {"a"}}, {"suggestions", kSuggestions}}));
  call_command("discover_state");
  EXPECT_EQ(stored("discover.json"), (json{{"niches", {"a"}}, {"suggestions", kSuggestions}}))
      << "the server's latest are kept for when it is away";
}

TEST_F(DiscoveryCommands, without_a_file_or_a_server_a_reaction_writes_the_default_and_queues_itself) {
  EXPECT_EQ(call_command("discover_state").value(),
            (json{{"agentEnabled", true}, {"niches", json::array()}, {"suggestions", json::array()}}));
  json answer = call_command("discover_react", {{"id", "s1"}, {"stance", "agree"}}).value();
  EXPECT_EQ(answer, (json{{"fact", nullptr}, {"memorySaved", false}, {"needsBrain", true}, {"queued", true},
                          {"state", {{"agentEnabled", true}, {"niches", json::array()}, {"suggestions", json::array()}}}}));
  EXPECT_EQ(stored("discover.json"),
            (json{{"niches", json::array()}, {"suggestions", json::array()},
                  {"queuedReactions", {{{"id", "s1"}, {"stance", "agree"}}}}}));
}

TEST_F(DiscoveryCommands, a_local_reaction_removes_text_ids_only_and_keeps_other_members) {
  store("discover.json", {{"suggestions", {{{"id", "7"}}, {{"id", 7}}, "loose", {{"id", "7"}}, {{"id", "8"}}}},
                          {"extra", 1}});
  call_command("discover_react", {{"id", "7"}, {"stance", "skip"}, {"elaboration", ""}});
  json file = stored("discover.json");
  EXPECT_EQ(file["suggestions"], (json{{{"id", 7}}, "loose", {{"id", "8"}}}));
  EXPECT_EQ(file["extra"], 1);
  EXPECT_EQ(file["queuedReactions"], (json{{{"id", "7"}, {"stance", "skip"}, {"elaboration", ""}}}));

  store("discover.json", {{"niches", {"n"}}});
  json answer = call_command("discover_react", {{"id", "x"}, {"stance", "agree"}}).value();
  EXPECT_EQ(answer["state"]["suggestions"], nullptr);
  EXPECT_EQ(stored("discover.json")["suggestions"], nullptr);

  store("discover.json", json::array({1}));
  answer = call_command("discover_react", {{"id", "x"}, {"stance", "agree"}}).value();
  EXPECT_EQ(answer["unavailable"], true);
  EXPECT_EQ(stored("discover.json"), json::array({1})) << "a file that is not an object is left as it is";
}

TEST_F(DiscoveryCommands, a_reaction_the_server_takes_is_answered_from_its_reply) {
  store("discover.json", {{"suggestions", kSuggestions}});
  serve({{"discover_react", ok_envelope({{"memorySaved", true}, {"fact", "I like it."}})},
         {"discover_get", ok_envelope({{"suggestions", json::array()}})}});
  json answer = call_command("discover_react", {{"id", "s1"}, {"stance", "agree"}, {"elaboration", nullptr}}).value();
  EXPECT_EQ(answer["fact"], "I like it.");
  EXPECT_EQ(answer["memorySaved"], true);
  EXPECT_EQ(answer["state"]["live"], true);
  EXPECT_FALSE(answer.contains("needsBrain"));
  std::vector<testing::RouteCall> seen = calls();
  EXPECT_EQ(seen[0].params, (json{{"id", "s1"}, {"stance", "agree"}}));

  set_reply("discover_react", ok_envelope(json::object()));
  answer = call_command("discover_react", {{"id", "s1"}, {"stance", "agree"}}).value();
  EXPECT_EQ(answer["fact"], nullptr);
  EXPECT_EQ(answer["memorySaved"], false);

  set_reply("discover_react", error_envelope("Unknown suggestion."));
  answer = call_command("discover_react", {{"id", "s2"}, {"stance", "agree"}}).value();
  EXPECT_EQ(answer["needsBrain"], true);
  EXPECT_FALSE(answer.contains("queued")) << "the server said no: nothing to send again";
  EXPECT_FALSE(stored("discover.json").contains("queuedReactions"));
}

TEST_F(DiscoveryCommands, queued_reactions_go_out_in_order_once_the_server_is_back) {
  store("discover.json", {{"suggestions", kSuggestions}});
  serve_nothing();
  call_command("discover_react", {{"id", "s1"}, {"stance", "agree"}});
  call_command("discover_react", {{"id", "s2"}, {"stance", "disagree"}, {"elaboration", "Not now."}});
  EXPECT_EQ(stored("discover.json")["queuedReactions"].size(), 2u);

  serve({{"discover_react", ok_envelope({{"memorySaved", true}, {"fact", "F"}})},
         {"discover_get", ok_envelope({{"suggestions", json::array()}})}});
  call_command("discover_state");
  std::vector<testing::RouteCall> seen = calls();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].params, (json{{"id", "s1"}, {"stance", "agree"}}));
  EXPECT_EQ(seen[1].params, (json{{"id", "s2"}, {"stance", "disagree"}, {"elaboration", "Not now."}}));
  EXPECT_EQ(seen[2].route, "discover_get");
  EXPECT_FALSE(stored("discover.json").contains("queuedReactions"));
}

TEST_F(DiscoveryCommands, discover_refresh_answers_the_reply_unchanged_or_the_state) {
  serve({{"discover_refresh", ok_envelope({{"odd", 1}})}, {"discover_get", error_envelope("busy")}});
  EXPECT_EQ(call_command("discover_refresh", {{"root", "/r"}}).value(), (json{{"odd", 1}}));
  EXPECT_EQ(calls()[0].params, (json{{"force", true}, {"root", "/r"}}));
  set_reply("discover_refresh", error_envelope("busy"));
  EXPECT_EQ(call_command("discover_refresh", {{"root", "/r"}}).value()["agentEnabled"], true);
}

TEST_F(DiscoveryCommands, sharing_commands_pass_the_call_through_and_answer_its_own_failure_text) {
  EXPECT_EQ(call_command("pack_by_code", {{"code", "abc"}}).value(),
            (json{{"error", "zelko not running"}, {"ok", false}}));
  EXPECT_EQ(call_command("onboarding_stage_set", {{"stage", "ai"}}).value(),
            (json{{"ok", false}, {"unavailable", true}}));
  serve({{"pack_by_code", ok_envelope({{"ok", false}, {"error", "That import code is not valid."}})},
         {"share_link_create", ok_envelope({{"ok", true}})},
         {"marketplace_list", ok_envelope(nullptr)},
         {"onboarding_stage_set", error_envelope("Unknown onboarding stage.")}});
  EXPECT_EQ(call_command("pack_by_code", {{"code", ""}}).value()["error"], "That import code is not valid.");
  call_command("share_link_create", {{"selection", nullptr}});
  EXPECT_EQ(call_command("marketplace_list").value(), nullptr);
  EXPECT_EQ(call_command("onboarding_stage_set", {{"stage", nullptr}}).value(),
            (json{{"ok", false}, {"unavailable", true}}));
  std::vector<testing::RouteCall> seen = calls();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].params, (json{{"code", ""}}));
  EXPECT_EQ(seen[1].params, (json{{"description", nullptr}, {"name", nullptr}, {"selection", nullptr}}));
  EXPECT_EQ(seen[3].params, (json{{"stage", nullptr}}));
  set_reply("marketplace_list", error_envelope("catalogue unreadable"));
  EXPECT_EQ(call_command("marketplace_list").value(), (json{{"error", "catalogue unreadable"}, {"ok", false}}));
}

}  // namespace
}  // namespace tavro
