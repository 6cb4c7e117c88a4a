// A fake Zelko server for the pack and discovery commands: each route has a
// scripted reply envelope, and every call is kept with its parameters.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "lib/command.h"
#include "stores/json_store.h"
#include "support/files.h"
#include "support/temp_home.h"
#include "zelko/connection.h"
#include "zelko/fake_http_server.h"

namespace tavro::testing {

struct RouteCall {
  std::string route;
  json params;
};

inline json ok_envelope(json data) { return {{"ok", true}, {"data", std::move(data)}}; }
inline json error_envelope(std::string error) { return {{"ok", false}, {"error", std::move(error)}}; }

class RouteFakeTest : public ::testing::Test {
 protected:
  void TearDown() override { clear_zelko_connection(); }

  // Starts the fake with these replies; a route it has none for answers
  // the server's unknown-route error.
  void serve(std::map<std::string, json> replies) {
    {
      std::lock_guard lock(mu_);
      replies_ = std::move(replies);
    }
    server_ = std::make_unique<FakeHttpServer>([this](const std::string& request) {
      size_t start = request.find(' ') + 2;
      std::string route = request.substr(start, request.find(' ', start) - start);
      json params = json::parse(request.substr(request.find("\r\n\r\n") + 4), nullptr, false);
      std::lock_guard lock(mu_);
      calls_.push_back({route, params});
      auto found = replies_.find(route);
      json reply = found == replies_.end() ? error_envelope("unknown route: " + route) : found->second;
      return http_reply(200, reply.dump());
    });
    set_zelko_connection({server_->port(), "t"});
  }
  void set_reply(const std::string& route, json reply) {
    std::lock_guard lock(mu_);
    replies_[route] = std::move(reply);
  }
  // A server that announced itself but is gone: every call fails to send.
  void serve_nothing() { set_zelko_connection({unused_port(), "t"}); }

  // The calls since the last look.
  std::vector<RouteCall> calls() {
    std::lock_guard lock(mu_);
    return std::exchange(calls_, {});
  }
  std::vector<std::string> routes_called() {
    std::vector<std::string> routes;
    for (const RouteCall& call : calls()) routes.push_back(call.route);
    return routes;
  }

  void store(const std::string& file, const json& value) {
    write_file(temp.home() / ".tavro" / file, value.dump(2));
  }
  json stored(const std::string& file) { return json::parse(read_file(temp.home() / ".tavro" / file)); }

  TempHome temp;

 private:
  std::mutex mu_;
  std::map<std::string, json> replies_;
  std::vector<RouteCall> calls_;
  std::unique_ptr<FakeHttpServer> server_;
};

}  // namespace tavro::testing
