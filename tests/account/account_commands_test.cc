// The account, cloud sync, device, audit, report and company brain commands
// against a fake Zelko server: the route and params each sends, its
// time-out, whether it asks first if the server runs, its fallbacks, and the
// arguments that reject the call before anything is sent.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bridge_calls.h"
#include "support/call_harness.h"
#include "zelko/connection.h"
#include "zelko/fake_http_server.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::FakeHttpServer;
using testing::http_reply;

// One call of a command and what must come of it: the request it sends and the answer it falls
// back to. A command may have several rows, each with other arguments.
struct Row {
  std::string command;
  json args;
  std::string route;
  // The whole params value, defaults filled in. It need not be an object: audit_list can send a
  // bare string.
  json params;
  // In whole seconds: 20 for most rows, up to 120 for publishing and subscribing to a company
  // brain.
  uint64_t timeout;
  json fallback;          // when the server is down or the route fails
  // Last and with a default, so that only the cloud sync rows have to spell it out.
  bool check_first = true;  // false: the fallback carries the error text
};

// The plain fallback; commands whose answer needs more keys add them through `with`.
const json kUnavailable = {{"ok", false}, {"unavailable", true}};

// Works on a copy, so shared values such as kUnavailable stay as they are. A key in `changes`
// replaces the whole old value, nested objects included, and a null sets the key to null rather
// than removing it.
json with(json base, json changes) {
  base.update(changes);
  return base;
}

// Holds no lastError: its text depends on the failure, so the tests add it to their copy.
const json kStatusFallback = {{"mode", "cloud"},        {"authed", false},       {"baseUrl", nullptr},
                              {"syncEnabled", false},   {"lastSyncAt", nullptr}, {"cloudCounts", nullptr},
                              {"localCounts", nullptr}, {"unavailable", true}};

std::vector<Row> rows() {
  // Leaves out version and description, so the expected params show their defaults, 1 and "". The
  // string in includeMcp must arrive as it is, not turned into a boolean.
  const json publish_args = {{"name", "Ops"}, {"memories", {1, 2}}, {"selection", nullptr},
                             {"includeMcp", "yes"}, {"destZip", "/d/ops.zip"}};
  const json publish_params = {{"name", "Ops"}, {"description", ""}, {"memories", {1, 2}},
                               {"selection", nullptr}, {"includeMcp", "yes"}, {"version", 1},
                               {"destZip", "/d/ops.zip"}};
  const json publish_fallback = with(kUnavailable, {{"error", "Tavro brain is unavailable"}});
  const json login = {{"email", "a@b.c"}, {"password", "pw"}};
  // Repeated commands pin down defaults. A teamName that is missing or null becomes "Personal
  // workspace" at sign-up; rollbackSetup becomes true in both cases, while an explicit false
  // stays. Unknown keys, such as `extra` at login, are not sent. team_auth0_login drops an empty
  // accessToken and absent codes but still sends a missing baseUrl as null. The audit commands
  // send the value of `filter` itself as the params, and audit_list sends an empty object when it
  // is missing or null. The fallback of cloud_sync_mode says "cloud" even when "local" was asked
  // for.
  return {
      {"team_signup", login, "team_signup",
       {{"baseUrl", nullptr}, {"email", "a@b.c"}, {"password", "pw"}, {"name", ""}, {"teamName", "Personal workspace"}},
       20, kUnavailable},
      {"team_signup", with(login, {{"teamName", nullptr}, {"name", "Ada"}, {"baseUrl", "http://t"}}), "team_signup",
       {{"baseUrl", "http://t"}, {"email", "a@b.c"}, {"password", "pw"}, {"name", "Ada"},
        {"teamName", "Personal workspace"}},
       20, kUnavailable},
      {"team_login", with(login, {{"extra", 1}}), "team_login",
       {{"baseUrl", nullptr}, {"email", "a@b.c"}, {"password", "pw"}}, 20, kUnavailable},
      {"team_start", {{"email", "a@b.c"}}, "team_start", {{"baseUrl", nullptr}, {"email", "a@b.c"}}, 20, kUnavailable},
      {"team_verify_email", {{"email", "a@b.c"}, {"code", "123456"}}, "team_verify_email",
       {{"baseUrl", nullptr}, {"email", "a@b.c"}, {"code", "123456"}}, 20, kUnavailable},
      {"team_resend_code", {{"email", "a@b.c"}}, "team_resend_code", {{"baseUrl", nullptr}, {"email", "a@b.c"}}, 20,
       kUnavailable},
      {"team_auth0_login", {{"code", "c"}, {"codeVerifier", "v"}, {"redirectUri", "tavroai://auth/callback"}},
       "team_auth0_login",
       {{"baseUrl", nullptr}, {"teamName", nullptr}, {"code", "c"}, {"codeVerifier", "v"},
        {"redirectUri", "tavroai://auth/callback"}},
       20, kUnavailable},
      {"team_auth0_login", {{"accessToken", ""}, {"idToken", "i"}, {"teamName", "T"}}, "team_auth0_login",
       {{"baseUrl", nullptr}, {"teamName", "T"}, {"idToken", "i"}}, 20, kUnavailable},
      {"team_logout", {{"anything", 1}}, "team_logout", json::object(), 20, kUnavailable},
      {"team_session", json::object(), "team_session", json::object(), 20,
       {{"signedIn", false}, {"unavailable", true}}},
      {"cloud_sync_status", json::object(), "cloud/status", json::object(), 20, kStatusFallback, false},
      {"cloud_sync_mode", {{"mode", "local"}}, "cloud/mode", {{"mode", "local"}}, 20,
       {{"ok", false}, {"mode", "cloud"}, {"unavailable", true}}, false},
      {"cloud_sync_mode", json::object(), "cloud/mode", {{"mode", nullptr}}, 20,
       {{"ok", false}, {"mode", "cloud"}, {"unavailable", true}}, false},
      {"cloud_sync_now", json::object(), "cloud/sync", json::object(), 75,
       {{"ok", false}, {"result", nullptr}, {"unavailable", true}}, false},
      {"multidevice_status", json::object(), "multidevice_status", json::object(), 20,
       with(kUnavailable, {{"shouldPrompt", false}})},
      {"multidevice_choose", {{"choice", "separate"}}, "multidevice_choose", {{"choice", "separate"}}, 75,
       kUnavailable},
      {"multidevice_choose", {{"choice", 3}}, "multidevice_choose", {{"choice", 3}}, 75, kUnavailable},
      {"multidevice_reset", json::object(), "multidevice_reset", json::object(), 20, kUnavailable},
      {"audit_list", json::object(), "audit_list", json::object(), 20,
       {{"events", json::array()}, {"total", 0}, {"unavailable", true}}},
      {"audit_list", {{"filter", nullptr}}, "audit_list", json::object(), 20,
       {{"events", json::array()}, {"total", 0}, {"unavailable", true}}},
      {"audit_list", {{"filter", "memory"}}, "audit_list", "memory", 20,
       {{"events", json::array()}, {"total", 0}, {"unavailable", true}}},
      {"audit_stats", json::object(), "audit_stats", json::object(), 20,
       {{"total", 0}, {"byCategory", json::object()}, {"bySeverity", json::object()}, {"unavailable", true}}},
      {"audit_export", {{"filter", {{"format", "csv"}, {"limit", 5}}}}, "audit_export",
       {{"format", "csv"}, {"limit", 5}}, 60, kUnavailable},
      {"audit_export", {{"filter", 7}}, "audit_export", 7, 60, kUnavailable},
      {"team_audit_sync", json::object(), "team_audit_sync", json::object(), 20, kUnavailable},
      {"client_event_report", {{"event", "onboarding.skip"}, {"stage", nullptr}, {"props", nullptr}},
       "client_event_report", {{"event", "onboarding.skip"}, {"stage", nullptr}, {"props", nullptr}}, 20,
       kUnavailable},
      {"client_sources_report", {{"sources", json::array()}}, "client_sources_report", {{"sources", json::array()}},
       20, kUnavailable},
      {"company_brain_publishable_memories", {{"q", nullptr}}, "company_brain_publishable_memories", {{"q", ""}}, 30,
       with(kUnavailable, {{"memories", json::array()}})},
      {"company_brain_publish", publish_args, "company_brain_publish", publish_params, 120, publish_fallback},
      {"company_brain_publish", with(publish_args, {{"version", -1}, {"description", "d"}}), "company_brain_publish",
       with(publish_params, {{"version", -1}, {"description", "d"}}), 120, publish_fallback},
      {"company_brain_preview", {{"url", "http://t/v1/brains/b"}}, "company_brain_preview",
       {{"url", "http://t/v1/brains/b"}}, 60, kUnavailable},
      {"company_brain_subscribe", {{"url", "u"}, {"decisions", nullptr}}, "company_brain_subscribe",
       {{"url", "u"}, {"decisions", nullptr}}, 120, kUnavailable},
      {"company_brain_list", json::object(), "company_brain_list", json::object(), 30,
       with(kUnavailable, {{"subscriptions", json::array()}})},
      {"company_brain_check_updates", json::object(), "company_brain_check_updates", {{"url", ""}}, 60,
       with(kUnavailable, {{"updates", json::array()}})},
      {"company_brain_unsubscribe", {{"url", "u"}}, "company_brain_unsubscribe", {{"url", "u"}, {"rollbackSetup", true}},
       60, kUnavailable},
      {"company_brain_unsubscribe", {{"url", "u"}, {"rollbackSetup", nullptr}}, "company_brain_unsubscribe",
       {{"url", "u"}, {"rollbackSetup", true}}, 60, kUnavailable},
      {"company_brain_unsubscribe", {{"url", "u"}, {"rollbackSetup", false}}, "company_brain_unsubscribe",
       {{"url", "u"}, {"rollbackSetup", false}}, 60, kUnavailable},
      {"company_brain_memories", json::object(), "company_brain_memories", {{"url", ""}}, 30,
       with(kUnavailable, {{"memories", json::array()}})},
  };
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class AccountCommands : public testing::BridgeCallsTest {};

TEST_F(AccountCommands, each_command_sends_its_params_to_its_route_and_answers_the_data_unchanged) {
  // Holds an array of objects and a null inside an object, so an answer that was flattened or
  // stripped of nulls would differ.
  const json data = {{"ok", true}, {"signedIn", true}, {"events", {{{"id", 1}}}}, {"more", {{"x", nullptr}}}};
  expect_each_relays(rows(), data, [](const Row& r) { return r.route; }, [](const Row& r) { return r.timeout; });
}

// This test sets no connection and starts no fake server, so every row meets a server that is not
// running.
TEST_F(AccountCommands, a_stopped_server_gives_the_fallback_and_only_the_cloud_commands_still_call) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.command + " " + row.args.dump());
    auto answer = call_command(row.command, row.args);
    // A server that is down still resolves the call; only unreadable arguments reject it. A failed
    // assertion here ends the whole test, not just this row.
    ASSERT_TRUE(answer.resolved) << answer.payload;
    json expected = row.fallback;
    // The cloud status answer names the text lastError, the other cloud commands name it error.
    // Rows that check first get no text at all, so their fallback must match exactly.
    if (!row.check_first) expected[row.command == "cloud_sync_status" ? "lastError" : "error"] = "zelko not running";
    EXPECT_EQ(answer.value(), expected);
    // Cloud commands skip the check, so their call is recorded although no server can take it. The
    // count is per row, so the record has to start afresh for each.
    EXPECT_EQ(calls_made().size(), row.check_first ? 0u : 1u);
  }
}

TEST_F(AccountCommands, a_failed_route_gives_the_fallback_and_its_text_reaches_only_the_cloud_answers) {
  struct Failure {
    std::string reply;
    std::string text;
  };
  // The first reply fails inside a 200 and brings its own text; the second is a 500 without one,
  // for which the general "zelko error" stands in.
  const std::vector<Failure> failures = {
      {http_reply(200, R"({"ok":false,"error":"wrong password for a@b.c"})"), "wrong password for a@b.c"},
      {http_reply(500, R"({"ok":false})"), "zelko error"},
  };
  for (const Failure& failure : failures) {
    // Each fake server gives one fixed reply, so every failure needs its own, and the connection
    // must then be pointed at the new port. The server has to live until all rows have run against
    // it.
    FakeHttpServer server(failure.reply);
    set_zelko_connection({server.port(), "t"});
    for (const Row& row : rows()) {
      SCOPED_TRACE(row.command + " " + failure.text);
      auto answer = call_command(row.command, row.args);
      ASSERT_TRUE(answer.resolved) << answer.payload;
      json expected = row.fallback;
      if (!row.check_first) expected[row.command == "cloud_sync_status" ? "lastError" : "error"] = failure.text;
      EXPECT_EQ(answer.value(), expected);
      // The address shows whether the server's text got through. No cloud row has it in its
      // arguments, so there it can only come from the first failure's text. Other rows may send it
      // themselves, yet it must not come back in their answers.
      EXPECT_EQ(answer.payload.find("a@b.c") != std::string::npos, !row.check_first && failure.text != "zelko error");
    }
  }
}

TEST_F(AccountCommands, unreadable_arguments_reject_the_call_before_anything_is_sent) {
  struct Bad {
    std::string command;
    json args;
    std::string names;  // the key the rejection names
  };
  // Has every key the command requires. The cases below change one key each, so the key named in
  // the rejection can be matched to that change.
  const json publish = {{"name", "Ops"}, {"memories", nullptr}, {"selection", nullptr}, {"includeMcp", false},
                        {"destZip", "/d/o.zip"}};
  // Covers keys that are missing, null or of the wrong type. A key may have to be present even
  // though null will do: props, decisions and sources are named here when absent, while the rows
  // above send the first two as null. For version, 2.5 and "2" are refused, and so is
  // 18446744073709551615, which is beyond the signed 64-bit maximum of 9223372036854775807; -1
  // passes in the rows above.
  const std::vector<Bad> cases = {
      {"team_login", {{"email", "a@b.c"}}, "password"},
      {"team_login", {{"email", "a@b.c"}, {"password", "pw"}, {"baseUrl", 3}}, "baseUrl"},
      {"team_signup", {{"email", "a@b.c"}, {"password", nullptr}}, "password"},
      {"team_verify_email", {{"email", "a@b.c"}, {"code", 123456}}, "code"},
      {"team_auth0_login", {{"code", true}}, "code"},
      {"cloud_sync_mode", {{"mode", 1}}, "mode"},
      {"multidevice_choose", json::object(), "choice"},
      {"client_event_report", {{"event", "e"}, {"stage", nullptr}}, "props"},
      {"client_sources_report", json::object(), "sources"},
      {"company_brain_publish", with(publish, {{"version", 2.5}}), "version"},
      {"company_brain_publish", with(publish, {{"version", "2"}}), "version"},
      {"company_brain_publish", with(publish, {{"version", 18446744073709551615u}}), "version"},
      {"company_brain_publish", with(publish, {{"destZip", nullptr}}), "destZip"},
      {"company_brain_publish", with(publish, {{"description", 1}}), "description"},
      {"company_brain_subscribe", {{"url", "u"}}, "decisions"},
      {"company_brain_preview", {{"url", nullptr}}, "url"},
      {"company_brain_unsubscribe", {{"url", "u"}, {"rollbackSetup", "no"}}, "rollbackSetup"},
      {"company_brain_memories", {{"url", 5}}, "url"},
  };
  // The server is up and would answer with success, so a rejection can only come from the
  // arguments.
  FakeHttpServer server(http_reply(200, R"({"ok":true,"data":{}})"));
  set_zelko_connection({server.port(), "t"});
  // An absent destZip is tried apart from the null one among the cases, because here the wording
  // of the rejection is checked too, not just the key in it.
  json missing_key = publish;
  missing_key.erase("destZip");
  auto missing = call_command("company_brain_publish", missing_key);
  EXPECT_FALSE(missing.resolved);
  EXPECT_EQ(missing.payload.find("missing required key destZip") != std::string::npos, true) << missing.payload;
  for (const Bad& bad : cases) {
    SCOPED_TRACE(bad.command + " " + bad.args.dump());
    auto answer = call_command(bad.command, bad.args);
    EXPECT_FALSE(answer.resolved);
    // Looks for the key alone, so the rest of the message may change freely.
    EXPECT_NE(answer.payload.find(bad.names), std::string::npos) << answer.payload;
  }
  // Asked once after all the cases: nothing reached the server, and no call was even attempted.
  // The second check would also catch a call that failed on its way.
  EXPECT_TRUE(seen(server).empty());
  EXPECT_TRUE(calls_made().empty());
}

}  // namespace
}  // namespace tavro
