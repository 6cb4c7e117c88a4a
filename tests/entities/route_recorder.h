// A fake Zelko server for the entity commands' tests, with what each call it
// saw carried: route, parameters and the time-out the command chose.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "memories/memory_route.h"
#include "support/temp_home.h"
#include "zelko/connection.h"
#include "zelko/fake_http_server.h"

namespace tavro::testing {

inline std::string ok_reply(const json& data) { return http_reply(200, json{{"ok", true}, {"data", data}}.dump()); }
inline std::string error_reply(const json& error) { return http_reply(200, json{{"ok", false}, {"error", error}}.dump()); }

struct SeenCall {
  std::string route;
  json params;
  uint64_t timeout = 0;
};

class EntityCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    set_memory_route_observer([this](std::string_view, uint64_t seconds) {
      std::lock_guard lock(mu_);
      timeouts_.push_back(seconds);
    });
  }
  void TearDown() override {
    set_memory_route_observer({});
    clear_zelko_connection();
  }
  // Starts a server that gives every request `reply`, and points the program at it.
  FakeHttpServer& serve(ScriptedReply reply) {
    {
      std::lock_guard lock(mu_);
      timeouts_.clear();
    }
    looked_ = 0;
    server_ = std::make_unique<FakeHttpServer>(std::move(reply));
    set_zelko_connection({server_->port(), "t"});
    return *server_;
  }
  // The calls the server saw since the last look.
  std::vector<SeenCall> seen() {
    std::vector<SeenCall> out;
    std::lock_guard lock(mu_);
    auto requests = server_->requests();
    for (size_t i = looked_; i < requests.size(); ++i) {
      const std::string& r = requests[i];
      size_t start = r.find(' ') + 2;
      out.push_back({r.substr(start, r.find(' ', start) - start), json::parse(r.substr(r.find("\r\n\r\n") + 4)),
                     timeouts_.at(i)});
    }
    looked_ = requests.size();
    return out;
  }

  TempHome home_;
  std::unique_ptr<FakeHttpServer> server_;
  std::mutex mu_;
  std::vector<uint64_t> timeouts_;
  size_t looked_ = 0;
};

}  // namespace tavro::testing
