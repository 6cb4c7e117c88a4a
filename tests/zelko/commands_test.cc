/*
 * Drives the bots_call, zelko_up and zelko_progress commands through the call harness, and checks
 * directly the route rule and the time-out table for bot routes. Most tests point the shared
 * connection at a loopback server, then compare the JSON the command resolves to and the requests
 * that server recorded. The connection outlives a test, so the fixture clears it each time; the
 * progress test relies on this, as it starts by expecting none.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_http_server.h"
#include "support/call_harness.h"
#include "zelko/bots_call.h"
#include "zelko/connection.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::FakeHttpServer;
using testing::http_reply;

class ZelkoCommands : public ::testing::Test {
 protected:
  void TearDown() override { clear_zelko_connection(); }
  static std::string body_of(const std::string& request) {
    // The first blank line ends the head, and the 4 skips its CR LF CR LF.
    return request.substr(request.find("\r\n\r\n") + 4);
  }
};

TEST_F(ZelkoCommands, bot_route_check_refuses_without_sending) {
  FakeHttpServer server(http_reply(200, R"({"ok":true})"));
  set_zelko_connection({server.port(), "t"});
  // The rows fit a rule of "bots_" followed by lower-case letters and underscores only: capitals,
  // digits, other punctuation, a trailing space and a non-ASCII letter are all refused. The checks
  // after the loop show that nothing need follow the prefix.
  const std::vector<std::string> refused = {
      "",          "bots",       "Bots_list",  "bots_List", "bots_list2",  "bots-list",
      "bots_a/b",  "bots_a.b",   "bots_a b",   "bots_list ", "bots_caf\xc3\xa9", "memory_stats",
  };
  for (const auto& route : refused) {
    SCOPED_TRACE(route);
    EXPECT_FALSE(is_bots_route(route));
    auto answer = call_command("bots_call", {{"route", route}});
    // A refusal still resolves the command and is told by the ok member.
    ASSERT_TRUE(answer.resolved);
    EXPECT_EQ(answer.value(), json::parse(R"({"ok":false,"error":"not a bots route"})"));
  }
  // The server was connected and ready to answer, so an empty record shows that the route was
  // refused before a call was made.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(is_bots_route("bots_"));
  EXPECT_TRUE(is_bots_route("bots_threads_overview"));
}

TEST_F(ZelkoCommands, bot_routes_take_their_time_out_from_the_table) {
  struct Case {
    const char* route;
    uint64_t seconds;
  };
  // A shared prefix does not settle the time: bots_market_save and bots_market_publish get 200,
  // but bots_market_install gets 30, the same as the bare "bots_".
  for (auto [route, seconds] : std::vector<Case>{{"bots_market_save", 200},
                                                 {"bots_market_publish", 200},
                                                 {"bots_broker", 150},
                                                 {"bots_ai_models", 150},
                                                 {"bots_connectors", 150},
                                                 {"bots_claude_status", 150},
                                                 {"bots_engine_check", 60},
                                                 {"bots_helper_install", 40},
                                                 {"bots_helper_uninstall", 40},
                                                 {"bots_market_install", 30},
                                                 {"bots_", 30}}) {
    EXPECT_EQ(bots_route_timeout(route), seconds) << route;
  }
}

TEST_F(ZelkoCommands, bots_call_passes_arguments_and_wraps_the_reply) {
  FakeHttpServer server(http_reply(200, R"({"ok":true})"));
  set_zelko_connection({server.port(), "t"});
  EXPECT_EQ(call_command("bots_call", {{"route", "bots_"}}).value(),
            json::parse(R"({"ok":true,"data":null})"));
  // Null arguments are sent as {}, just like missing ones in the call before, while the array in
  // the next call goes out unchanged.
  call_command("bots_call", {{"route", "bots_list"}, {"args", nullptr}});
  call_command("bots_call", {{"route", "bots_send"}, {"args", {1, "a"}}});
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].rfind("POST /bots_ HTTP/1.1", 0), 0u);
  EXPECT_EQ(body_of(requests[0]), "{}");
  EXPECT_EQ(body_of(requests[1]), "{}");
  EXPECT_EQ(body_of(requests[2]), R"([1,"a"])");

  FakeHttpServer failing(http_reply(500, R"({"ok":false,"error":"approval_not_pending"})"));
  set_zelko_connection({failing.port(), "t"});
  EXPECT_EQ(call_command("bots_call", {{"route", "bots_approval"}}).value(),
            json::parse(R"({"ok":false,"error":"approval_not_pending"})"));

  clear_zelko_connection();
  EXPECT_EQ(call_command("bots_call", {{"route", "bots_list"}}).value(),
            json::parse(R"({"ok":false,"error":"zelko not running"})"));
  // Unlike a refused route or a failed call, a missing route makes the command itself fail to
  // resolve.
  EXPECT_FALSE(call_command("bots_call", json::object()).resolved) << "route is required";
}

TEST_F(ZelkoCommands, progress_passes_the_data_or_answers_the_fallback) {
  // The progress command answers with the bare data, without an ok member, so a failed call shows
  // only as these three nulls.
  const json fallback = json::parse(R"({"dedup":null,"index":null,"memories":null})");
  EXPECT_EQ(call_command("zelko_up").value(), json::parse(R"({"up":false})"));
  EXPECT_EQ(call_command("zelko_progress").value(), fallback);

  FakeHttpServer server(http_reply(200, R"({"ok":true,"data":{"index":{"phase":"idle"}}})"));
  set_zelko_connection({server.port(), "t"});
  EXPECT_EQ(call_command("zelko_up").value(), json::parse(R"({"up":true})"));
  EXPECT_EQ(call_command("zelko_progress").value(), json::parse(R"({"index":{"phase":"idle"}})"));
  EXPECT_EQ(server.requests()[0].rfind("POST /progress HTTP/1.1", 0), 0u);

  FakeHttpServer no_data(http_reply(200, R"({"ok":true})"));
  set_zelko_connection({no_data.port(), "t"});
  // A call that succeeds without data gives plain null; the fallback is for failed calls.
  EXPECT_EQ(call_command("zelko_progress").value(), nullptr);

  // The up answer tells whether a connection is set, not whether anyone answers: with no listener
  // on the port it stays true while progress falls back.
  set_zelko_connection({testing::unused_port(), "t"});
  EXPECT_EQ(call_command("zelko_up").value(), json::parse(R"({"up":true})"));
  EXPECT_EQ(call_command("zelko_progress").value(), fallback);
}

}  // namespace
}  // namespace tavro
