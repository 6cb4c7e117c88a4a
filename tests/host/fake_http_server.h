// A small HTTP server on 127.0.0.1 for tests, answering fixed responses by
// path on the main loop.
#pragma once

#include <libsoup/soup.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tavro::testing {

struct FakeResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

class FakeHttpServer {
 public:
  FakeHttpServer() : server_(soup_server_new(nullptr, nullptr)) {
    soup_server_add_handler(server_, nullptr, &FakeHttpServer::serve, this, nullptr);
    GError* error = nullptr;
    EXPECT_TRUE(soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error));
    GSList* uris = soup_server_get_uris(server_);
    port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }
  ~FakeHttpServer() { g_object_unref(server_); }
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::map<std::string, FakeResponse> routes;  // by path; others answer 404
  std::vector<std::string> requested;

 private:
  static void serve(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*,
                    gpointer data) {
    auto* self = static_cast<FakeHttpServer*>(data);
    self->requested.push_back(path);
    auto it = self->routes.find(path);
    if (it == self->routes.end()) {
      soup_server_message_set_status(msg, 404, nullptr);
      return;
    }
    soup_server_message_set_status(msg, it->second.status, nullptr);
    for (const auto& [name, value] : it->second.headers)
      soup_message_headers_append(soup_server_message_get_response_headers(msg), name.c_str(),
                                  value.c_str());
    soup_server_message_set_response(msg, "application/octet-stream", SOUP_MEMORY_COPY,
                                     it->second.body.data(), it->second.body.size());
  }
  SoupServer* server_;
  int port_ = 0;
};

}  // namespace tavro::testing
