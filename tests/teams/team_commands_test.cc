// The team commands against a fake Zelko server: the route and params each
// sends (nulls and defaults included), its time-out, its answer passed on
// unchanged, the failure object, and the arguments that reject the call
// before anything is sent.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/dispatch.h"
#include "support/bridge_calls.h"
#include "support/call_harness.h"
#include "teams/team_commands.h"
#include "zelko/connection.h"
#include "zelko/fake_http_server.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::FakeHttpServer;
using testing::http_reply;

struct Row {
  std::string command;
  json args;
  json params;  // what the route named like the command receives
};

const json kSelection = {{"agents", {"agent:writer"}}, {"skills", json::array()}, {"commands", json::array()},
                         {"includeMcp", {"github"}},    {"entities", {"acme"}},    {"buckets", {"fact"}}};

std::vector<Row> rows() {
  const json none = json::object();
  return {
      {"teams_list", {{"anything", 1}}, none},
      {"team_create", {{"name", "Acme"}}, {{"name", "Acme"}}},
      {"team_rename", {{"teamId", "t1"}, {"name", "   "}}, {{"teamId", "t1"}, {"name", "   "}}},
      {"team_delete", {{"teamId", "t1"}}, {{"teamId", "t1"}}},
      {"team_leave", {{"teamId", ""}}, {{"teamId", ""}}},
      {"team_set_active", none, {{"teamId", nullptr}}},
      {"team_set_active", {{"teamId", nullptr}}, {{"teamId", nullptr}}},
      {"team_set_active", {{"teamId", ""}}, {{"teamId", ""}}},
      {"team_sync_mode_set", {{"teamId", "t1"}, {"syncMode", "weekly"}}, {{"teamId", "t1"}, {"syncMode", "weekly"}}},
      {"team_member_remove", {{"teamId", "t1"}, {"membershipId", "m2"}}, {{"teamId", "t1"}, {"membershipId", "m2"}}},
      {"team_member_promote", {{"teamId", "t1"}, {"membershipId", "m2"}}, {{"teamId", "t1"}, {"membershipId", "m2"}}},
      {"invites_list", {{"teamId", "t1"}}, none},
      {"invite_preview", {{"code", ""}}, {{"code", ""}}},
      {"invite_accept", {{"code", "tavro://invite?code=abcdefgh"}}, {{"code", "tavro://invite?code=abcdefgh"}}},
      {"invite_accept_by_id", {{"inviteId", "i1"}}, {{"inviteId", "i1"}}},
      {"invite_reject", {{"inviteId", "i1"}}, {{"inviteId", "i1"}}},
      {"invite_create", none, {{"email", nullptr}, {"role", nullptr}, {"teamId", nullptr}}},
      {"invite_create", {{"email", "mia@acme.test"}, {"role", "admin"}, {"teamId", nullptr}},
       {{"email", "mia@acme.test"}, {"role", "admin"}, {"teamId", nullptr}}},
      {"team_invites_list", {{"teamId", "t1"}}, {{"teamId", "t1"}}},
      {"team_invite_cancel", {{"teamId", "t1"}, {"inviteId", "i1"}}, {{"teamId", "t1"}, {"inviteId", "i1"}}},
      {"team_join_info", none, {{"teamId", nullptr}}},
      {"team_join_rotate", {{"teamId", nullptr}}, {{"teamId", nullptr}}},
      {"team_brain_summary", none, none},
      {"team_brain_buckets", none, none},
      {"team_brain_status", none, {{"teamId", nullptr}}},
      {"team_brain_share", {{"selection", nullptr}},
       {{"selection", nullptr}, {"name", nullptr}, {"note", nullptr}, {"teamId", nullptr}, {"entityChanges", nullptr}, {"changes", nullptr}}},
      {"team_brain_share",
       {{"selection", kSelection}, {"name", "Team Brain"}, {"note", ""}, {"teamId", "t1"},
        {"entityChanges", {{"add", {"acme"}}, {"remove", json::array()}}}},
       {{"selection", kSelection}, {"name", "Team Brain"}, {"note", ""}, {"teamId", "t1"},
        {"entityChanges", {{"add", {"acme"}}, {"remove", json::array()}}}, {"changes", nullptr}}},
      {"team_brain_share",
       {{"selection", kSelection}, {"changes", {{"agents", {{"add", {"writer"}}, {"remove", json::array()}}}}}},
       {{"selection", kSelection}, {"name", nullptr}, {"note", nullptr}, {"teamId", nullptr}, {"entityChanges", nullptr},
        {"changes", {{"agents", {{"add", {"writer"}}, {"remove", json::array()}}}}}}},
      {"team_brain_share", {{"selection", 7}, {"entityChanges", "odd"}},
       {{"selection", 7}, {"name", nullptr}, {"note", nullptr}, {"teamId", nullptr}, {"entityChanges", "odd"}, {"changes", nullptr}}},
      {"team_skill_candidates", none, {{"force", false}}},
      {"team_skill_candidates", {{"force", nullptr}}, {{"force", false}}},
      {"team_skill_candidates", {{"force", true}}, {{"force", true}}},
      {"team_entity_candidates", none, none},
      {"entity_team_shares", none, none},
      {"entity_team_share_set", {{"teamId", "t1"}, {"entityIds", {"e1", "e2"}}},
       {{"teamId", "t1"}, {"entityIds", {"e1", "e2"}}, {"shared", true}}},
      {"entity_team_share_set", {{"entityIds", nullptr}, {"shared", nullptr}},
       {{"teamId", nullptr}, {"entityIds", nullptr}, {"shared", true}}},
      {"entity_team_share_set", {{"entityIds", {"e1"}}, {"shared", false}},
       {{"teamId", nullptr}, {"entityIds", {"e1"}}, {"shared", false}}},
      {"config_pushes_list", none, {{"teamId", nullptr}}},
      {"config_team_roster", {{"teamId", "t1"}}, {{"teamId", "t1"}}},
      {"config_push_sync", {{"pushId", "p1"}}, {{"pushId", "p1"}, {"teamId", nullptr}}},
      {"config_push_delete", {{"pushId", "p1"}, {"teamId", "t1"}}, {{"pushId", "p1"}, {"teamId", "t1"}}},
      {"config_item_sync", {{"pushId", "p1"}, {"itemKey", "agent:writer"}},
       {{"pushId", "p1"}, {"itemKey", "agent:writer"}, {"teamId", nullptr}}},
      {"config_item_sync", {{"pushId", ""}, {"itemKey", "x"}, {"teamId", "t1"}},
       {{"pushId", ""}, {"itemKey", "x"}, {"teamId", "t1"}}},
      {"config_item_unsync", {{"pushId", "p1"}, {"itemKey", "mcp:github"}},
       {{"pushId", "p1"}, {"itemKey", "mcp:github"}, {"teamId", nullptr}}},
      {"config_import_code", {{"importCode", "tp1-abc"}}, {{"importCode", "tp1-abc"}}},
      {"team_password_reset_start", {{"email", "ada@example.com"}}, {{"baseUrl", nullptr}, {"email", "ada@example.com"}}},
      {"team_password_reset_finish", {{"email", "ada@example.com"}, {"code", "123456"}, {"password", "new pass"}},
       {{"baseUrl", nullptr}, {"email", "ada@example.com"}, {"code", "123456"}, {"password", "new pass"}}},
      {"team_password_change", {{"currentPassword", "old pass"}, {"password", "new pass"}},
       {{"currentPassword", "old pass"}, {"password", "new pass"}}},
      {"team_server_get", {{"url", "ignored"}}, json::object()},
      {"team_server_set", {{"url", "https://teams.example.com"}}, {{"url", "https://teams.example.com"}}},
  };
}

class TeamCommands : public testing::BridgeCallsTest {};

TEST(TeamCommandTable, every_row_is_a_command_of_the_dispatcher_served_by_the_one_arm) {
  std::set<std::string> covered;
  for (const Row& row : rows()) covered.insert(row.command);
  std::set<std::string> described;
  for (const auto& command : team_commands()) {
    SCOPED_TRACE(std::string(command.name));
    described.insert(std::string(command.name));
    const CommandEntry* entry = find_command(command.name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->run, &team_command);
    EXPECT_EQ(entry->kind, CommandKind::async);
    EXPECT_EQ(entry->failure, FailureClass::ordinary);
  }
  EXPECT_EQ(described, covered) << "a command without a case below, or a case of no command";
  for (const auto& entry : command_table()) {
    if (entry.run != &team_command) continue;
    EXPECT_TRUE(described.count(std::string(entry.name))) << entry.name;
  }
}

TEST_F(TeamCommands, each_command_sends_its_params_to_its_own_route_and_answers_the_data_unchanged) {
  const json data = {{"ok", true}, {"teams", {{{"id", "t1"}, {"syncMode", "auto"}}}}, {"odd", {{"x", nullptr}}}};
  expect_each_relays(rows(), data, [](const Row& r) { return r.command; }, [](const Row&) { return uint64_t{20}; });
}

TEST_F(TeamCommands, a_stopped_server_answers_the_failure_object_at_once_and_nothing_is_sent) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.command);
    auto answer = call_command(row.command, row.args);
    ASSERT_TRUE(answer.resolved) << answer.payload;
    EXPECT_EQ(answer.value(), json({{"ok", false}, {"error", "zelko not running"}}));
  }
}

TEST_F(TeamCommands, route_answers_reach_the_page_as_the_route_gave_them) {
  struct Case {
    std::string reply;
    json answer;
  };
  const std::vector<Case> cases = {
      // A refusal the team server worded, passed on by our server as the route's error.
      {http_reply(200, R"({"ok":false,"error":"only an admin of this team can do that"})"),
       {{"ok", false}, {"error", "only an admin of this team can do that"}}},
      {http_reply(500, R"({"ok":false})"), {{"ok", false}, {"error", "zelko error"}}},
      // Data that says it failed is data: the same shape, unchanged.
      {http_reply(200, R"({"ok":true,"data":{"ok":false,"error":"no team server is set up"}})"),
       {{"ok", false}, {"error", "no team server is set up"}}},
      {http_reply(200, R"({"ok":true})"), nullptr},
      {http_reply(200, R"({"ok":true,"data":[1,"two"]})"), {1, "two"}},
  };
  for (const Case& c : cases) {
    FakeHttpServer server(c.reply);
    set_zelko_connection({server.port(), "t"});
    for (const char* command : {"teams_list", "team_brain_share", "config_item_sync"}) {
      SCOPED_TRACE(std::string(command) + " " + c.reply);
      json args = {{"selection", nullptr}, {"pushId", "p"}, {"itemKey", "k"}};
      auto answer = call_command(command, args);
      ASSERT_TRUE(answer.resolved) << answer.payload;
      EXPECT_EQ(answer.value(), c.answer);
    }
  }
}

TEST_F(TeamCommands, unreadable_arguments_reject_the_call_before_anything_is_sent) {
  struct Bad {
    std::string command;
    json args;
    std::string key;
  };
  const std::vector<Bad> cases = {
      {"team_create", json::object(), "name"},
      {"team_create", {{"name", nullptr}}, "name"},
      {"team_rename", {{"teamId", "t1"}, {"name", 3}}, "name"},
      {"team_set_active", {{"teamId", false}}, "teamId"},
      {"invite_accept", json::object(), "code"},
      {"invite_preview", {{"code", {"abc"}}}, "code"},
      {"team_invite_cancel", {{"teamId", "t1"}}, "inviteId"},
      {"invite_create", {{"email", "a@b.c"}, {"role", 1}}, "role"},
      {"team_brain_share", json::object(), "selection"},
      {"team_brain_share", {{"selection", kSelection}, {"name", 5}}, "name"},
      {"team_skill_candidates", {{"force", "yes"}}, "force"},
      {"entity_team_share_set", {{"teamId", "t1"}}, "entityIds"},
      {"entity_team_share_set", {{"entityIds", {"e1"}}, {"shared", "no"}}, "shared"},
      {"config_pushes_list", {{"teamId", true}}, "teamId"},
      {"config_push_sync", {{"pushId", 7}}, "pushId"},
      {"config_item_unsync", {{"pushId", "p1"}}, "itemKey"},
      {"config_import_code", json::object(), "importCode"},
  };
  FakeHttpServer server(http_reply(200, R"({"ok":true,"data":{}})"));
  set_zelko_connection({server.port(), "t"});
  for (const Bad& bad : cases) {
    SCOPED_TRACE(bad.command + " " + bad.args.dump());
    auto answer = call_command(bad.command, bad.args);
    EXPECT_FALSE(answer.resolved);
    EXPECT_NE(answer.payload.find("`" + bad.key + "`"), std::string::npos) << answer.payload;
    EXPECT_NE(answer.payload.find(bad.command), std::string::npos) << answer.payload;
  }
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(calls_made().empty());
}

}  // namespace
}  // namespace tavro
