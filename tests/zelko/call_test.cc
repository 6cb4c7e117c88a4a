/*
 * Runs zelko_call against a scripted loopback server and checks the data or exact error text it
 * returns, the bytes it sends and how its time limit covers head and body. The connection and the
 * timings are shared state outside the tests, so the fixture sets short timings before each test
 * and resets both afterwards. A server test stores a port and token with set_zelko_connection,
 * makes the call, then reads the result or the requests the server recorded. The URL test at the
 * end needs no server and no fixture.
 */
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_http_server.h"
#include "zelko/call.h"
#include "zelko/connection.h"
#include "zelko/timings.h"

namespace tavro {
namespace {

using namespace std::chrono_literals;
using testing::FakeHttpServer;
using testing::http_reply;
using testing::ScriptedReply;

// A call "second" of 400 ms keeps the stalled cases short.
class ZelkoCall : public ::testing::Test {
 protected:
  void SetUp() override {
    ZelkoTimings fast;
    fast.call_second = 400ms;
    set_zelko_timings(fast);
  }
  void TearDown() override {
    // An empty initialiser brings back the default timings; without it, later tests in the same
    // process would keep the 400 ms second.
    set_zelko_timings({});
    clear_zelko_connection();
  }
  // The connection is set on every call because each server has its own port. The last argument
  // allows one call second, which is 400 ms here.
  ZelkoCallResult call_against(FakeHttpServer& server, std::string route = "memory_stats") {
    set_zelko_connection({server.port(), "secret-token"});
    return zelko_call(route, json::object(), 1);
  }
  // Spelled out without zelko_route_url, so a mistake there cannot also change the expected text.
  // It does no percent-encoding, so it suits plain route names only.
  std::string url(const FakeHttpServer& server, std::string route = "memory_stats") {
    return "http://127.0.0.1:" + std::to_string(server.port()) + "/" + route;
  }
};

struct ReplyCase {
  const char* name;
  // Rows wrap literals in std::string because a bare literal would need two implicit conversions
  // to become a ScriptedReply.
  ScriptedReply reply;
  json data;                         // expected data when no error is expected
  std::optional<std::string> error;  // expected error; "{url}" stands for the route's URL
};

TEST_F(ZelkoCall, replies_give_the_data_or_the_exact_error_text) {
  // The chunks hold 7, 10 (hex a) and 3 bytes and join to {"ok":true,"data":5}. The first break
  // falls inside the word true, and the ";x=1" extension must not reach the body.
  const std::string chunked =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
      "7\r\n{\"ok\":t\r\na;x=1\r\nrue,\"data\"\r\n3\r\n:5}\r\n0\r\n\r\n";
  // The body decides, not the status: a 404 with ok true succeeds, and a 500 passes on its own
  // error text. Only the JSON value true counts as ok, and an error that is no string becomes
  // "zelko error". A failure before the head is complete reads "error sending request", one after
  // it "error decoding response body".
  std::vector<ReplyCase> cases = {
      {"ok without data", http_reply(200, R"({"ok":true})"), nullptr, std::nullopt},
      {"data zero", http_reply(200, R"({"ok":true,"data":0})"), 0, std::nullopt},
      {"ok text true", http_reply(200, R"({"ok":"true","data":1})"), nullptr, "zelko error"},
      {"ok number one", http_reply(200, R"({"ok":1,"data":1})"), nullptr, "zelko error"},
      {"empty error", http_reply(200, R"({"ok":false,"error":""})"), nullptr, std::string()},
      {"error object", http_reply(200, R"({"ok":false,"error":{}})"), nullptr, "zelko error"},
      {"no error member", http_reply(200, R"({"ok":false})"), nullptr, "zelko error"},
      {"array", http_reply(200, "[1]"), nullptr, "zelko error"},
      {"bare number", http_reply(200, "7"), nullptr, "zelko error"},
      {"500 with text", http_reply(500, R"({"ok":false,"error":"boom"})"), nullptr, "boom"},
      {"404 with ok", http_reply(404, R"({"ok":true,"data":[1]})"), json::array({1}), std::nullopt},
      {"404 plain text", http_reply(404, "Not Found", "text/plain"), nullptr,
       "error decoding response body for url ({url})"},
      {"empty body", http_reply(200, ""), nullptr, "error decoding response body for url ({url})"},
      {"chunked", chunked, 5, std::nullopt},
      {"until close", std::string("HTTP/1.1 200 OK\r\n\r\n{\"ok\":true,\"data\":2}"), 2, std::nullopt},
      {"interim reply first",
       std::string("HTTP/1.1 100 Continue\r\n\r\n") + http_reply(200, R"({"ok":true,"data":3})"), 3,
       std::nullopt},
      {"body cut short", std::string("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{\"ok\""), nullptr,
       "error decoding response body for url ({url})"},
      {"closed before a reply", std::string(""), nullptr, "error sending request for url ({url})"},
      {"malformed head", std::string("SPDY/9 200\r\n\r\n{}"), nullptr,
       "error sending request for url ({url})"},
      {"stalled headers", ScriptedReply("HTTP/1.1 200 OK\r\n", true), nullptr,
       "error sending request for url ({url})"},
      {"stalled body",
       ScriptedReply("HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"ok\":", true), nullptr,
       "error decoding response body"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The server lives for one row. A connection it holds open is closed only by its destructor,
    // after the call has already run into its time limit.
    FakeHttpServer server(c.reply);
    ZelkoCallResult result = call_against(server);
    // This asks whether an error is expected, not whether it has text: the "empty error" row
    // expects a failed call whose message is empty.
    if (c.error) {
      std::string error = *c.error;
      // The port is known only once the server runs, so the URL is filled in here; 5 is the length
      // of "{url}". The "stalled body" row has no placeholder and is compared as it stands.
      if (auto at = error.find("{url}"); at != std::string::npos) error.replace(at, 5, url(server));
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(*result.error, error);
    } else {
      ASSERT_TRUE(result.ok()) << *result.error;
      EXPECT_EQ(result.data, c.data);
    }
  }
}

TEST_F(ZelkoCall, sends_one_post_with_the_token_and_compact_sorted_json) {
  FakeHttpServer server(http_reply(200, R"({"ok":true})"));
  set_zelko_connection({server.port(), "tok-1"});
  json params = {{"b", 1}, {"a", {{"z", true}, {"y", "é"}}}};
  ASSERT_TRUE(zelko_call("cloud/sync", params, 1).ok());

  // The server records a request before it answers, so the list is complete once the call has
  // returned.
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& request = requests[0];
  EXPECT_EQ(request.rfind("POST /cloud/sync HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("\r\nAuthorization: Bearer tok-1\r\n"), std::string::npos);
  EXPECT_NE(request.find("\r\nContent-Type: application/json\r\n"), std::string::npos);
  EXPECT_NE(request.find("\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"),
            std::string::npos);
  std::string body = request.substr(request.find("\r\n\r\n") + 4);
  EXPECT_EQ(body, "{\"a\":{\"y\":\"é\",\"z\":true},\"b\":1}");
}

TEST_F(ZelkoCall, nothing_is_sent_without_a_connection) {
  FakeHttpServer server(http_reply(200, R"({"ok":true})"));
  clear_zelko_connection();
  ZelkoCallResult result = zelko_call("progress", json::object(), 1);
  EXPECT_EQ(result.error, "zelko not running");
  EXPECT_FALSE(zelko_is_running());
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ZelkoCall, a_port_nobody_listens_on_fails_to_send) {
  uint16_t port = testing::unused_port();
  set_zelko_connection({port, "t"});
  EXPECT_EQ(zelko_call("memory_stats", json::object(), 1).error,
            "error sending request for url (http://127.0.0.1:" + std::to_string(port) +
                "/memory_stats)");
}

TEST_F(ZelkoCall, a_token_that_is_no_header_value_is_a_builder_error) {
  FakeHttpServer server(http_reply(200, R"({"ok":true})"));
  // The CR LF would end the Authorization line and begin another header, so the call fails while
  // building the request and the server sees nothing.
  set_zelko_connection({server.port(), "tok\r\nX-Injected: 1"});
  EXPECT_EQ(zelko_call("progress", json::object(), 1).error, "builder error");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ZelkoCall, the_body_gets_a_fresh_window_once_the_head_is_in) {
  // Head and body each arrive well inside a 400 ms window, together after it.
  ScriptedReply slow({{250ms, "HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n"},
                      {250ms, R"({"ok":true,"data":9})"}});
  // The head comes after about 250 ms and the body after about 500 ms. One 400 ms window for the
  // whole reply would fail here; a new window for the body lets it through.
  FakeHttpServer server(slow);
  ZelkoCallResult result = call_against(server);
  ASSERT_TRUE(result.ok()) << *result.error;
  EXPECT_EQ(result.data, 9);

  // Nothing arrives within the first 400 ms, so this is a sending error. The server's destructor
  // still waits for the 900 ms pause to end.
  FakeHttpServer late({{{900ms, http_reply(200, R"({"ok":true})")}}});
  EXPECT_EQ(call_against(late).error, "error sending request for url (" + url(late) + ")");
}

TEST(ZelkoRouteUrl, routes_are_percent_encoded_as_a_path) {
  EXPECT_EQ(zelko_route_url(8080, "cloud/sync"), "http://127.0.0.1:8080/cloud/sync");
  // The é becomes %C3%A9, one escape for each of its UTF-8 bytes. Encoding ? and # keeps them from
  // starting a query or a fragment, while the slash in the route above stays a separator.
  EXPECT_EQ(zelko_route_url(1, "a b\"é?#"), "http://127.0.0.1:1/a%20b%22%C3%A9%3F%23");
}

}  // namespace
}  // namespace tavro
