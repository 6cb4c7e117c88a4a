// The commands that hand their work to the server: what each sends, and what
// it answers when the server is down, when the call fails and when it
// answers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/call_harness.h"
#include "support/temp_home.h"
#include "zelko/connection.h"
#include "zelko/fake_http_server.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::FakeHttpServer;
using testing::http_reply;

// Runs commands against a fake HTTP server that records the raw text of its requests, then
// compares the route and JSON body that arrived and the answer the caller got. The helpers cut a
// request apart, the body being all that follows the first blank line. Each step clears the
// connection or points it to its own fake server before it calls. An empty list of requests shows
// that a command answered or rejected by itself.
std::string body_of(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }
// For "POST /claudemode_pin HTTP/1.1" the first space is at 4, so start is 6, past the space and
// the slash; the next space is at 20, which leaves the 14 characters of claudemode_pin.
std::string route_of(const std::string& request) {
  size_t start = request.find(' ') + 2;
  return request.substr(start, request.find(' ', start) - start);
}

class AgentRelays : public ::testing::Test {
 protected:
  void TearDown() override { clear_zelko_connection(); }
  testing::TempHome temp;
};

// "boom" is the error text of the 500 reply in the loop below. Relays with this answer hand the
// server's words on, while the others give the same answer as when it is down.
const json kFailedWithText = {{"ok", false}, {"error", "boom"}};
const json kNotRunning = {{"ok", false}, {"unavailable", true}};

TEST_F(AgentRelays, each_command_sends_its_route_and_answers_its_fallbacks) {
  struct Relay {
    const char* command;
    json args;
    const char* route;
    // What must reach the server, which can differ from args: defaults are filled in and a null
    // member may be dropped.
    json params;
    json down;
    json failed;  // null: the same as down
  };
  const json totals = {{"connected", 0}, {"installed", 0}, {"actionable", 0}, {"total", 0}};
  const json openclaw = {{"connected", false}, {"detected", false}, {"installed", false}, {"error", "brain_offline"}};
  const json inventory_down = {{"enabled", false}, {"artifacts", {{"total", 0}, {"byType", json::object()}, {"broken", 0}}},
                               {"findings", json::array()}, {"artifactList", json::array()}, {"unavailable", true}};
  json codex_down = inventory_down;
  codex_down["artifacts"]["bySyncClass"] = json::object();
  // A missing or null force is sent as false, a null dryRun as true. For claudemode_action the op
  // picks the route and can add a value: pluginOff goes to claudemode_plugin_set with enabled
  // false. An empty name is still sent for drift and a null one is left out for pin, but
  // agent_key_issue sends null for the name and client it was not given. claude_export keeps a
  // null includeMcp and adds overwrite false.
  const std::vector<Relay> relays = {
      {"ai_apps_state", {}, "ai_apps_state", {},
       {{"serverName", "tavro"}, {"apps", json::array()}, {"totals", totals}, {"error", "brain_offline"}}, nullptr},
      {"ai_app_set", {{"appId", ""}, {"connected", true}}, "ai_app_set", {{"appId", ""}, {"connected", true}},
       {{"ok", false}, {"error", "brain_offline"}, {"changedAppId", ""}}, nullptr},
      {"ai_app_probe", {}, "ai_app_probe", {}, {{"ok", false}, {"error", "brain_offline"}}, nullptr},
      {"openclaw_state", {}, "openclaw_state", {}, openclaw, nullptr},
      {"openclaw_set", {{"connected", true}}, "openclaw_set", {{"connected", true}}, openclaw, nullptr},
      {"claudemode_inventory", {}, "claudemode_inventory", {{"force", false}}, inventory_down, kFailedWithText},
      {"claudemode_inventory", {{"force", nullptr}}, "claudemode_inventory", {{"force", false}}, inventory_down, kFailedWithText},
      {"claudemode_action", {{"op", "pluginOff"}, {"key", "a@m,b@m"}}, "claudemode_plugin_set",
       {{"key", "a@m,b@m"}, {"enabled", false}}, {{"unavailable", true}}, kFailedWithText},
      {"claudemode_action", {{"op", "drift"}, {"key", "k"}, {"name", ""}}, "claudemode_drift_diff",
       {{"key", "k"}, {"name", ""}}, {{"unavailable", true}}, kFailedWithText},
      {"claudemode_action", {{"op", "pin"}, {"key", "k"}, {"name", nullptr}}, "claudemode_pin", {{"key", "k"}},
       {{"unavailable", true}}, kFailedWithText},
      {"claude_mcp_list", {}, "claude_mcp_list", {}, {{"servers", json::array()}, {"unavailable", true}}, kFailedWithText},
      {"openaimode_inventory", {{"force", true}}, "openaimode_inventory", {{"force", true}}, codex_down, nullptr},
      {"openaimode_apply_bridge", {{"operation", {{"kind", "x"}}}, {"dryRun", nullptr}}, "openaimode_apply_bridge",
       {{"operation", {{"kind", "x"}}}, {"dryRun", true}},
       {{"ok", false}, {"dryRun", true}, {"unavailable", true}, {"error", "The local bridge service is unavailable."}}, nullptr},
      {"claude_export", {{"selection", json::array()}, {"includeMcp", nullptr}, {"destZip", "/h/s.zip"}}, "claude_export",
       {{"selection", json::array()}, {"includeMcp", nullptr}, {"destZip", "/h/s.zip"}, {"overwrite", false}},
       {{"ok", false}, {"unavailable", true}, {"error", "Tavro brain is unavailable"}}, kFailedWithText},
      {"claude_import_preview", {{"zipPath", "/h/s.zip"}}, "claude_import_preview", {{"zipPath", "/h/s.zip"}}, kNotRunning,
       kFailedWithText},
      {"claude_import_apply", {{"zipPath", "/z"}, {"decisions", {{"files", json::object()}}}}, "claude_import_apply",
       {{"zipPath", "/z"}, {"decisions", {{"files", json::object()}}}}, kNotRunning, kFailedWithText},
      {"claude_import_undo", {{"backupDir", "/b"}}, "claude_import_undo", {{"backupDir", "/b"}}, kNotRunning, kFailedWithText},
      {"agent_keys_list", {}, "agent_keys_list", {}, {{"keys", json::array()}, {"unavailable", true}}, nullptr},
      {"agent_key_issue", {}, "agent_key_issue", {{"name", nullptr}, {"client", nullptr}}, kNotRunning, nullptr},
      {"agent_key_revoke", {{"id", "k1"}}, "agent_key_revoke", {{"id", "k1"}}, kNotRunning, nullptr},
      {"agent_key_rotate", {{"id", "k1"}}, "agent_key_rotate", {{"id", "k1"}}, kNotRunning, nullptr},
  };
  // None of the fallback answers contains this member, so a command that returns it must have it
  // from the server's reply.
  const json data = {{"from", "route"}};
  for (const Relay& r : relays) {
    SCOPED_TRACE(std::string(r.command) + " " + r.args.dump());
    // Empty braces in the table make a null json, not an empty object, and both the call and the
    // comparison need an object.
    json args = r.args.is_null() ? json::object() : r.args;
    json params = r.params.is_null() ? json::object() : r.params;
    // From the second row on, the connection still points to the previous row's server, which no
    // longer exists.
    clear_zelko_connection();
    EXPECT_EQ(call_command(r.command, args).value(), r.down);

    FakeHttpServer failing(http_reply(500, R"({"ok":false,"error":"boom"})"));
    set_zelko_connection({failing.port(), "t"});
    EXPECT_EQ(call_command(r.command, args).value(), r.failed.is_null() ? r.down : r.failed);

    FakeHttpServer ok(http_reply(200, json{{"ok", true}, {"data", data}}.dump()));
    set_zelko_connection({ok.port(), "t"});
    EXPECT_EQ(call_command(r.command, args).value(), data);
    // Stops before the indexing below if nothing arrived, and catches a command that asks twice.
    ASSERT_EQ(ok.requests().size(), 1u);
    EXPECT_EQ(route_of(ok.requests()[0]), r.route);
    // Parsed before comparing, so the order of the keys sent does not matter.
    EXPECT_EQ(json::parse(body_of(ok.requests()[0])), params);
  }
}

TEST_F(AgentRelays, the_openclaw_sign_in_keeps_a_refusal_of_the_server) {
  const json down = {{"ok", false}, {"error", "Tavro's local service is not running yet. Try again in a moment."}};
  EXPECT_EQ(call_command("openclaw_windows_connect_start").value(), down);
  EXPECT_EQ(call_command("openclaw_windows_connect_finish", {{"code", "abcd"}}).value(), down);

  struct Case {
    std::string reply;
    json answer;
  };
  // An object comes back with ok true unless its own ok is false: "yes" becomes true, while a
  // false one is kept with its error. Null and an array come back as they are, having no member to
  // set. The last reply fails by its outer ok although the HTTP status is 200, and its text
  // becomes the error.
  const std::vector<Case> cases = {
      {R"({"ok":true,"data":{"authUrl":"https://t/a?state=s1"}})", {{"ok", true}, {"authUrl", "https://t/a?state=s1"}}},
      {R"({"ok":true,"data":{"ok":false,"error":"That approval didn't match this sign-in."}})",
       {{"ok", false}, {"error", "That approval didn't match this sign-in."}}},
      {R"({"ok":true,"data":{"ok":"yes"}})", {{"ok", true}}},
      {R"({"ok":true,"data":null})", nullptr},
      {R"({"ok":true,"data":[1]})", {1}},
      {R"({"ok":false,"error":"the team server is unreachable"})", {{"ok", false}, {"error", "the team server is unreachable"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    FakeHttpServer server(http_reply(200, c.reply));
    set_zelko_connection({server.port(), "t"});
    EXPECT_EQ(call_command("openclaw_windows_connect_finish", {{"code", " ab "}, {"state", "s1"}}).value(), c.answer);
    EXPECT_EQ(json::parse(body_of(server.requests()[0])), json({{"code", " ab "}, {"state", "s1"}}));
  }
}

TEST_F(AgentRelays, an_unknown_op_is_answered_without_a_call_and_a_stopped_server_first) {
  // With no connection the answer lacks the unknown op error, so the connection is tested before
  // the op.
  EXPECT_EQ(call_command("claudemode_action", {{"op", "Pin"}, {"key", "k"}}).value(), json({{"unavailable", true}}));
  FakeHttpServer server(http_reply(200, R"({"ok":true,"data":{}})"));
  set_zelko_connection({server.port(), "t"});
  for (const char* op : {"Pin", "pins", "plugin", "dismis"})
    EXPECT_EQ(call_command("claudemode_action", {{"op", op}, {"key", "k"}}).value(),
              json({{"error", "unknown claudemode op"}, {"unavailable", true}}));
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(AgentRelays, arguments_that_cannot_be_read_reject_the_call_before_any_request) {
  // The server is up and would answer, so a call that does not resolve below fails because of its
  // arguments.
  FakeHttpServer server(http_reply(200, R"({"ok":true,"data":{}})"));
  set_zelko_connection({server.port(), "t"});
  // Each row lacks a required member or holds a value of the wrong type; the text "true" is not
  // turned into a boolean. includeMcp shows that absent and null differ: null is accepted in the
  // table of relays, absence is refused here.
  const std::vector<std::pair<const char*, json>> calls = {
      {"ai_app_set", {{"appId", "codex"}}},
      {"ai_app_set", {{"appId", "codex"}, {"connected", "true"}}},
      {"openclaw_set", json::object()},
      {"openclaw_windows_connect_finish", {{"state", "s"}}},
      {"claudemode_action", {{"op", "pin"}}},
      {"claudemode_inventory", {{"force", "yes"}}},
      {"openaimode_apply_bridge", {{"dryRun", true}}},
      {"claude_export", {{"selection", json::array()}, {"includeMcp", nullptr}, {"destZip", 5}}},
      {"claude_export", {{"selection", json::array()}, {"destZip", "/z"}}},
      {"claude_export", {{"selection", json::array()}, {"includeMcp", nullptr}, {"destZip", "/z"}, {"overwrite", "yes"}}},
      {"claude_import_apply", {{"zipPath", "/z"}}},
      {"agent_key_revoke", json::object()},
      {"agent_key_issue", {{"name", 3}}},
      {"set_agent_rules", {{"id", "pdf"}, {"custom", {"a", 1}}}},
  };
  for (const auto& [command, args] : calls) {
    SCOPED_TRACE(std::string(command) + " " + args.dump());
    EXPECT_FALSE(call_command(command, args).resolved);
  }
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace tavro
