// The connector commands against a fake Zelko server: the params each sends
// with its defaults, its route and time-out, its answer when the server is
// down and when the route answers ok false, and the arguments that reject
// the call before anything is sent.
#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "connectors/connector_commands.h"
#include "support/bridge_calls.h"
#include "support/call_harness.h"
#include "support/temp_home.h"
#include "zelko/connection.h"
#include "zelko/fake_http_server.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::FakeHttpServer;
using testing::http_reply;

// The fallback shared by most commands that act rather than report.
const json kOffline = {{"ok", false}, {"error", "brain_offline"}};
// The fields common to several status fallbacks. Rows extend it through with(), and kDriveDown
// below needs it to be initialised first, so the order of these definitions matters.
const json kNoCounts = {{"processedCount", 0}, {"lastSyncAt", nullptr}, {"stats", json::object()}};

// Takes base by value, so the shared constants stay as they are. Keys in more replace equal keys
// of base and the others are added.
json with(json base, const json& more) {
  base.update(more);
  return base;
}

// One command's full contract. The tests below loop over these rows, so a new command gets the
// relay, fallback and secret checks just by having a row.
struct Row {
  std::string command;
  json args;      // what the page sends
  json params;    // what the route receives
  // Compared with the time-out recorded for the call, for example 20 for website_status and 900
  // for website_scan.
  uint64_t timeout;
  json fallback;  // when the server is down or the route answers ok false
};

// Leaves out unavailableReason, because that text depends on why the call failed; the tests add it
// for gdrive_status.
const json kDriveDown = with(kNoCounts, {{"connected", false}, {"available", false}, {"unavailable", true},
                                         {"folders", json::array()}, {"fileCount", 0}, {"nativeDocCount", 0},
                                         {"memoryCount", 0}});

// Args and params differ wherever the command fills in a default, drops a key or renames nothing
// on purpose: gmail_connect drops the unknown key "ignored", and murmio_connect does not read
// transcripts_path, so its route receives transcriptsPath as null. Numbers are not range checked
// here: a limit of -1 or a maxPages of -5 travels on unchanged for the server to judge.
std::vector<Row> rows() {
  const json none = json::object();
  // Disconnecting keeps the memories unless told otherwise. A missing deleteMemories and an
  // explicit null both become false, as the gmail_disconnect and gmail_imap_disconnect rows show.
  const json keep = {{"deleteMemories", false}};
  // An optional argument that is absent is still sent, either as null or as its default. For
  // instance, gdrive_list_files without arguments sends query null, page 1 and fresh false. An
  // explicit null also selects the default: dictation_set_auto with enabled null sends true, and
  // notion_sync with mode null sends "commit".
  return {
      {"gmail_status", none, {{"remote", false}}, 20,
       with(kNoCounts, {{"connected", false}, {"address", nullptr}, {"forwardingActive", false},
                        {"confirmation", nullptr}, {"memoryCount", 0}})},
      {"gmail_connect", {{"ignored", 1}}, none, 60, kOffline},
      {"gmail_disconnect", none, keep, 60, kOffline},
      {"gmail_check_now", none, none, 600, kOffline},
      {"gmail_imap_status", none, none, 20,
       with(kNoCounts, {{"mode", "imap"}, {"connected", false}, {"email", nullptr}, {"queued", 0}, {"memoryCount", 0}})},
      {"gmail_imap_connect", {{"email", ""}, {"appPassword", ""}}, {{"email", ""}, {"appPassword", ""}}, 90, kOffline},
      {"gmail_imap_disconnect", {{"deleteMemories", nullptr}}, keep, 60, kOffline},
      {"gmail_imap_check_now", none, none, 600, kOffline},
      {"gdrive_status", {{"fresh", true}}, {{"fresh", true}}, 20, kDriveDown},
      {"gdrive_connect", none, {{"folder", nullptr}, {"mode", nullptr}}, 60, kOffline},
      {"gdrive_set_mode", {{"mode", "sideways"}}, {{"mode", "sideways"}}, 20, kOffline},
      {"gdrive_list_files", none, {{"query", nullptr}, {"page", 1}, {"fresh", false}}, 180, kOffline},
      {"gdrive_pick_files", {{"ids", json::array()}}, {{"ids", json::array()}}, 60, kOffline},
      {"gdrive_remove_folder", {{"folder", "/d/x"}}, {{"folder", "/d/x"}}, 60, kOffline},
      {"gdrive_disconnect", none, keep, 60, kOffline},
      {"gdrive_sync_now", none, none, 600, kOffline},
      {"gdrive_google_start", none, none, 20, kOffline},
      {"gdrive_google_cancel", none, none, 20, kOffline},
      {"gdrive_google_disconnect", {{"deleteMemories", true}}, {{"deleteMemories", true}}, 60, kOffline},
      {"linkedin_status", none, none, 20,
       with(kNoCounts, {{"connected", false}, {"username", nullptr}, {"ready", false}, {"memoryCount", 0}})},
      {"linkedin_set_cadence", none, {{"days", nullptr}}, 20, kOffline},
      {"linkedin_connect", none, {{"username", nullptr}}, 20, kOffline},
      {"linkedin_disconnect", none, none, 20, kOffline},
      {"linkedin_import_now", none, {{"mode", "commit"}, {"limit", nullptr}}, 600, kOffline},
      {"linkedin_sync", {{"limit", -1}}, {{"mode", "commit"}, {"limit", -1}}, 600, kOffline},
      {"murmio_status", none, none, 20,
       with(kNoCounts, {{"connected", false}, {"available", false}, {"noteCount", 0}})},
      {"murmio_detect", none, none, 20, {{"found", false}, {"noteCount", 0}}},
      {"murmio_connect", {{"transcripts_path", "/elsewhere"}}, {{"transcriptsPath", nullptr}}, 20, kOffline},
      {"murmio_disconnect", none, none, 20, kOffline},
      {"murmio_sync", none, {{"mode", "commit"}, {"limit", nullptr}, {"reextract", false}}, 600, kOffline},
      {"dictation_detect", none, none, 20,
       {{"wisprflow", {{"label", "Wispr Flow"}, {"found", false}, {"noteCount", 0}}},
        {"willow", {{"label", "Willow Voice"}, {"found", false}, {"noteCount", 0}}}}},
      {"dictation_status", none, none, 20,
       {{"auto", false}, {"cadenceDays", 1}, {"lastSyncAt", nullptr}, {"nextDueAt", nullptr},
        {"sources", json::object()}}},
      {"dictation_set_auto", {{"enabled", nullptr}}, {{"enabled", true}}, 20, kOffline},
      {"dictation_set_cadence", {{"days", -3}}, {{"days", -3}}, 20, kOffline},
      {"dictation_import", {{"source", "wisprflow"}},
       {{"source", "wisprflow"}, {"mode", "commit"}, {"limit", nullptr}, {"force", false}}, 600, kOffline},
      {"stt_token", {{"token", "x"}}, none, 20,
       {{"ok", false}, {"unavailable", true}, {"error", "Tavro is still starting up. Try again in a moment."}}},
      {"notion_status", none, none, 20,
       with(kNoCounts, {{"connected", false}, {"available", false}, {"pageCount", 0}})},
      {"notion_detect", none, none, 20, {{"found", false}, {"pageCount", 0}}},
      {"notion_connect", {{"token", "secret_x"}}, {{"dbPath", nullptr}, {"token", "secret_x"}}, 20, kOffline},
      {"notion_disconnect", none, none, 20, kOffline},
      {"notion_sync", {{"mode", nullptr}, {"limit", nullptr}, {"reextract", nullptr}},
       {{"mode", "commit"}, {"limit", nullptr}, {"reextract", false}}, 600, kOffline},
      {"website_status", {{"siteId", 3}}, none, 20,
       {{"connected", false}, {"url", nullptr}, {"pageCount", 0}, {"memoryCount", 0}, {"lastScanAt", nullptr},
        {"stats", json::object()}, {"sites", json::array()}, {"siteCount", 0}, {"relationOptions", json::array()}}},
      {"website_detect", none, none, 20, {{"found", false}, {"url", nullptr}, {"siteCount", 0}}},
      {"website_list_sites", none, none, 20, {{"ok", false}, {"error", "brain_offline"}, {"sites", json::array()}}},
      {"website_connect", {{"url", "acme.test"}},
       {{"url", "acme.test"}, {"relationKind", nullptr}, {"relationDetail", nullptr}, {"parentSiteId", nullptr}}, 20,
       kOffline},
      {"website_update_site", {{"siteId", "s1"}, {"parentSiteId", "s0"}},
       {{"siteId", "s1"}, {"relationKind", nullptr}, {"relationDetail", nullptr}, {"parentSiteId", "s0"}}, 20,
       kOffline},
      {"website_change_relation", none, {{"siteId", nullptr}, {"relationKind", nullptr}}, 60, kOffline},
      {"website_remove_site", {{"siteId", "s1"}}, {{"siteId", "s1"}, {"deleteMemories", false}}, 20, kOffline},
      {"website_disconnect", none, {{"siteId", nullptr}}, 20, kOffline},
      {"website_scan", {{"maxPages", -5}},
       {{"mode", "commit"}, {"maxPages", -5}, {"siteId", nullptr}, {"forceFull", false}}, 900, kOffline},
      {"website_onboard", {{"url", nullptr}, {"relation", "my shop"}},
       {{"url", nullptr}, {"relation", "my shop"}, {"relationKind", nullptr}}, 60, kOffline},
      {"website_set_auto", none, {{"on", true}}, 20, kOffline},
      {"website_set_cadence", {{"days", 0}}, {{"days", 0}}, 20, kOffline},
  };
}

// Lets the fake server decide by route which requests to hold back.
std::string route_of(const std::string& request) { return testing::seen_request(request).route; }

class ConnectorCommands : public testing::BridgeCallsTest {
 protected:
  // Gives each test a home folder of its own; the secret test looks there for a log folder.
  testing::TempHome home_;
};

TEST_F(ConnectorCommands, the_table_covers_every_connector_command_once) {
  std::vector<std::string> names;
  for (const Row& row : rows()) {
    names.push_back(row.command);
    EXPECT_NE(find_command(row.command), nullptr) << row.command;
  }
  std::sort(names.begin(), names.end());
  // In a sorted list equal names stand side by side, so reaching the end means that no command has
  // two rows.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_EQ(names.size(), 53u);
  std::vector<std::string> served;
  for (const ConnectorCommand& command : connector_commands()) served.emplace_back(command.name);
  std::sort(served.begin(), served.end());
  // Equality of the sorted lists works both ways: a connector command without a row fails here,
  // and so does a row whose command is no longer listed.
  EXPECT_EQ(served, names);
}

TEST_F(ConnectorCommands, each_sends_its_params_with_defaults_to_its_route_and_answers_the_data_unchanged) {
  // The unknown key and the nested null would expose a command that filters or rebuilds the data
  // instead of relaying it.
  const json data = {{"ok", true}, {"syncing", true}, {"syncDone", 2}, {"extra", {{"x", nullptr}}}};
  // The first lambda names the expected route, which is the same as the command's name; the second
  // gives the expected time-out.
  expect_each_relays(rows(), data, [](const Row& r) { return r.command; }, [](const Row& r) { return r.timeout; });
}

TEST_F(ConnectorCommands, a_reply_without_data_is_answered_as_null) {
  // The route succeeded but sent no data. That is not a failure, so the answer is null and not the
  // fallback.
  FakeHttpServer server(http_reply(200, R"({"ok":true})"));
  set_zelko_connection({server.port(), "t"});
  // None of these four needs an argument, so they can be called with the name alone. Two of them,
  // stt_token and gdrive_status, have fallbacks of their own, which must not appear here either.
  for (std::string name : {"website_change_relation", "gmail_imap_disconnect", "stt_token", "gdrive_status"}) {
    auto answer = call_command(name);
    ASSERT_TRUE(answer.resolved) << name;
    EXPECT_EQ(answer.value(), nullptr) << name;
  }
}

// The answer and the standard error output of a command whose route gave
// no data for the reason given.
struct Unanswered {
  json answer;
  std::string err;
};

Unanswered unanswered(const Row& row) {
  ::testing::internal::CaptureStderr();
  auto answer = call_command(row.command, row.args);
  // Ends the capture begun above. It has to happen before the next call of this helper, because
  // GoogleTest allows only one stderr capture at a time.
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(answer.resolved) << answer.payload;
  // A rejected call has no value to read, so a null answer stands in and the caller's comparison
  // then fails with the row's name in the trace.
  return {answer.resolved ? answer.value() : json(), err};
}

TEST_F(ConnectorCommands, a_stopped_server_gives_the_fallback_at_once_without_a_call) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.command);
    auto [answer, err] = unanswered(row);
    json expected = row.fallback;
    // Only the Drive status tells why it is unavailable, and it writes the same reason to standard
    // error. The other commands must stay silent.
    if (row.command == "gdrive_status") expected["unavailableReason"] = "zelko is not running";
    EXPECT_EQ(answer, expected);
    EXPECT_EQ(err, row.command == "gdrive_status" ? "[gdrive] status check failed: zelko is not running\n" : "");
    // With no connection set the command answers from its row alone; no call is even attempted, so
    // no time-out can delay it.
    EXPECT_TRUE(calls_made().empty());
  }
}

TEST_F(ConnectorCommands, a_route_answering_ok_false_gives_the_fallback_and_drops_its_text) {
  // Holds an address, so any command that passes the server's text on would show it in its answer
  // or its error output.
  const std::string text = "wrong app password for ada@example.test";
  // The status is 200 and the refusal sits in the body, so the commands have to look at ok and not
  // just at the HTTP status.
  FakeHttpServer server(http_reply(200, json{{"ok", false}, {"error", text}}.dump()));
  set_zelko_connection({server.port(), "t"});
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.command);
    auto [answer, err] = unanswered(row);
    json expected = row.fallback;
    // Two commands do show the text: gdrive_status as its reason, and stt_token as its error,
    // without the unavailable flag that its offline fallback has.
    if (row.command == "gdrive_status") expected["unavailableReason"] = text;
    if (row.command == "stt_token") expected = {{"ok", false}, {"error", text}};
    EXPECT_EQ(answer, expected);
    EXPECT_EQ(err, row.command == "gdrive_status" ? "[gdrive] status check failed: " + text + "\n" : "");
    // The server is shared by all rows, yet the count is one in each round, so seen() has to hand
    // over only the requests that came since it was last asked.
    EXPECT_EQ(seen(server).size(), 1u);
  }
}

TEST_F(ConnectorCommands, unreadable_arguments_reject_the_call_before_anything_is_sent) {
  struct Bad {
    std::string command;
    json args;
    std::string names;  // the key the rejection names
  };
  // Types are strict. A limit of 5.0 is refused although it is whole, because JSON reads it as a
  // floating-point number, and "5" is refused as a string. The page 18446744073709551615 is the
  // largest unsigned 64-bit value and does not fit a signed one. One item of the wrong type, as in
  // ids with "a" and 2, refuses the whole list. When mode and limit are both wrong, the rejection
  // names mode.
  const std::vector<Bad> cases = {
      {"gmail_imap_connect", {{"email", "a@b.c"}}, "missing required key appPassword"},
      {"gmail_imap_connect", {{"email", "a@b.c"}, {"appPassword", nullptr}}, "appPassword"},
      {"gmail_imap_connect", {{"appPassword", "pw"}}, "email"},
      {"gdrive_pick_files", json::object(), "ids"},
      {"gdrive_pick_files", {{"ids", nullptr}}, "ids"},
      {"gdrive_pick_files", {{"ids", {"a", 2}}}, "ids"},
      {"gdrive_set_mode", json::object(), "mode"},
      {"gdrive_remove_folder", {{"folder", nullptr}}, "folder"},
      {"dictation_import", json::object(), "source"},
      {"dictation_import", {{"source", 1}}, "source"},
      {"murmio_sync", {{"limit", 2.5}}, "limit"},
      {"murmio_sync", {{"limit", 5.0}}, "limit"},
      {"murmio_sync", {{"limit", "5"}}, "limit"},
      {"murmio_sync", {{"mode", 1}, {"limit", "x"}}, "`mode`"},
      {"notion_sync", {{"reextract", 1}}, "reextract"},
      {"notion_connect", {{"dbPath", 3}}, "dbPath"},
      {"gdrive_list_files", {{"page", 18446744073709551615u}}, "page"},
      {"website_scan", {{"maxPages", "10"}}, "maxPages"},
      {"website_update_site", {{"siteId", 7}}, "siteId"},
      {"website_set_auto", {{"on", "yes"}}, "on"},
      {"website_set_cadence", {{"days", 1.5}}, "days"},
      {"gmail_disconnect", {{"deleteMemories", "true"}}, "deleteMemories"},
  };
  // The server is up and would accept anything, so a rejection can only come from reading the
  // arguments.
  FakeHttpServer server(http_reply(200, R"({"ok":true,"data":{}})"));
  set_zelko_connection({server.port(), "t"});
  for (const Bad& bad : cases) {
    SCOPED_TRACE(bad.command + " " + bad.args.dump());
    auto answer = call_command(bad.command, bad.args);
    EXPECT_FALSE(answer.resolved);
    EXPECT_NE(answer.payload.find(bad.names), std::string::npos) << answer.payload;
    // The message names the command as well as the key.
    EXPECT_NE(answer.payload.find(bad.command), std::string::npos) << answer.payload;
  }
  // 1e3 equals 1000, but the exponent makes it a floating-point number when parsed, so it is
  // refused just as 5.0 is.
  auto exponent = call_command("murmio_sync", json::parse(R"({"limit": 1e3})"));
  EXPECT_FALSE(exponent.resolved);
  // Checked once after all the cases: nothing arrived at the server, and no call was even recorded
  // on the sending side.
  EXPECT_TRUE(seen(server).empty());
  EXPECT_TRUE(calls_made().empty());
}

TEST_F(ConnectorCommands, a_status_answers_while_a_scan_waits_for_its_route) {
  // The first function gives the reply and the second picks the requests that are held back, so
  // website_scan hangs while website_status is answered. The pointer lets the test end the server
  // while the scan is still waiting.
  auto server = std::make_unique<FakeHttpServer>(
      [](const std::string&) { return http_reply(200, R"({"ok":true,"data":{"syncing":true}})"); },
      [](const std::string& request) { return route_of(request) == "website_scan"; });
  set_zelko_connection({server->port(), "t"});

  testing::PendingCall scan("website_scan", json::object());
  // The future allows a look at the scan's answer without waiting for it, which call_command would
  // do.
  auto scan_answer = scan.promise->get_future();
  // Starts the scan and returns. The loop after it spins until the server has the request, so that
  // the status call really overlaps the scan and the scan comes first in calls_made().
  ASSERT_TRUE(invoke_dispatch(std::move(scan.call)));
  while (server->requests().empty()) std::this_thread::yield();

  auto status = call_command("website_status");
  ASSERT_TRUE(status.resolved) << status.payload;
  EXPECT_EQ(status.value(), (json{{"syncing", true}}));
  // A wait of zero seconds only asks for the state: timeout means that the scan has not been
  // answered yet.
  EXPECT_EQ(scan_answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  auto calls = calls_made();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (std::pair<std::string, uint64_t>{"website_scan", 900}));
  EXPECT_EQ(calls[1], (std::pair<std::string, uint64_t>{"website_status", 20}));

  // Destroying the server cuts the held request off without a reply. The scan must then end with
  // its fallback instead of hanging.
  server.reset();
  auto ended = testing::wait_answer(scan_answer);
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->value(), kOffline);
}

TEST_F(ConnectorCommands, a_planted_secret_reaches_no_log_of_any_command) {
  const std::string secret = "abcd efgh ijkl mnop";
  // Three ways to fail: a refusal in the outer reply, a refusal inside data that counts as a
  // normal answer, and a 500 whose body is not JSON.
  const std::vector<std::string> replies = {
      http_reply(200, R"({"ok":false,"error":"auth_failed"})"),
      http_reply(200, R"({"ok":true,"data":{"ok":false,"error":"auth_failed"}})"),
      http_reply(500, "not json"),
  };
  for (const std::string& reply : replies) {
    FakeHttpServer server(reply);
    set_zelko_connection({server.port(), "t"});
    ::testing::internal::CaptureStderr();
    for (const Row& row : rows()) {
      json args = row.args;
      // Works on a copy of the row's arguments and replaces only strings, so numbers, flags and
      // lists keep the types that the commands insist on.
      for (auto& [key, value] : args.items())
        if (value.is_string()) value = secret;
      // Here the secret goes in only as the password, beside an ordinary address.
      if (row.command == "gmail_imap_connect") args = {{"email", "a@b.c"}, {"appPassword", secret}};
      auto answer = call_command(row.command, args);
      ASSERT_TRUE(answer.resolved) << row.command;
      EXPECT_EQ(answer.payload.find(secret), std::string::npos) << row.command;
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    // One capture spans all the rows, so this searches the combined error output for the current
    // reply.
    EXPECT_EQ(err.find(secret), std::string::npos) << err;
  }
  // No command may have created the log folder at all, for any of the three replies.
  EXPECT_FALSE(std::filesystem::exists(home_.home() / ".tavro" / "logs"));
}

}  // namespace
}  // namespace tavro
