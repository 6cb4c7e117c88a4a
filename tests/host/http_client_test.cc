#include <gtest/gtest.h>

#include "fake_http_server.h"
#include "host/http_client.h"

using namespace tavro::host;
using namespace tavro::testing;

namespace {

HttpResponse send_and_wait(const HttpRequest& request) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  HttpResponse out;
  out.error = "no answer within 5 s";
  guint limit = g_timeout_add_seconds(5, [](gpointer l) {
    g_main_loop_quit(static_cast<GMainLoop*>(l));
    return G_SOURCE_REMOVE;
  }, loop);
  bool answered = false;
  http_send(request, [&](HttpResponse r) {
    out = std::move(r);
    answered = true;
    g_main_loop_quit(loop);
  });
  if (!answered) g_main_loop_run(loop);
  if (answered) g_source_remove(limit);
  g_main_loop_unref(loop);
  return out;
}

}  // namespace

TEST(HttpClient, a_redirect_is_answered_as_is_unless_following_was_asked) {
  FakeHttpServer server;
  server.routes["/api/x"] = {302, {{"Location", server.url("/elsewhere")}}, ""};
  server.routes["/elsewhere"] = {200, {}, "outside"};
  HttpRequest request;
  request.url = server.url("/api/x");
  HttpResponse direct = send_and_wait(request);
  EXPECT_EQ(direct.status, 302);
  EXPECT_EQ(server.requested, std::vector<std::string>{"/api/x"});

  request.follow_redirects = true;
  HttpResponse followed = send_and_wait(request);
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.body, "outside");
}

TEST(HttpClient, method_headers_and_body_reach_the_server) {
  FakeHttpServer server;
  server.routes["/v1/support"] = {201, {{"X-Answer", "yes"}}, "{\"ok\":true}"};
  HttpRequest request;
  request.method = "POST";
  request.url = server.url("/v1/support");
  request.headers = {{"Content-Type", "application/json"}};
  request.body = "{\"message\":\"hi\"}";
  HttpResponse r = send_and_wait(request);
  EXPECT_FALSE(r.error);
  EXPECT_EQ(r.status, 201);
  EXPECT_EQ(r.body, "{\"ok\":true}");
  bool answered_header = false;
  for (const auto& [name, value] : r.headers) answered_header |= name == "X-Answer" && value == "yes";
  EXPECT_TRUE(answered_header);
}

TEST(HttpClient, an_invalid_address_is_an_error) {
  HttpRequest request;
  request.url = "not an address";
  EXPECT_TRUE(send_and_wait(request).error);
}
