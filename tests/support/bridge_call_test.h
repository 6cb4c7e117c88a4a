// A test of commands on the Zelko bridge roads, against a fake Zelko server:
// the route and time-out of every call the roads make, and the route and
// params each request carried.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "zelko/bridge_call.h"
#include "zelko/connection.h"
#include "zelko/fake_http_server.h"

namespace tavro::testing {

struct SeenRequest {
  std::string route;
  json params;
};

class BridgeCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_bridge_call_observer([this](std::string_view route, uint64_t seconds) {
      std::lock_guard lock(mu_);
      timeouts_.push_back({std::string(route), seconds});
    });
  }
  void TearDown() override {
    set_bridge_call_observer({});
    clear_zelko_connection();
  }
  // The calls made since the last look: the route and the time-out chosen.
  std::vector<std::pair<std::string, uint64_t>> calls_made() {
    std::lock_guard lock(mu_);
    return std::exchange(timeouts_, {});
  }
  // The requests the server saw since the last look.
  std::vector<SeenRequest> seen(FakeHttpServer& server) {
    std::vector<SeenRequest> out;
    auto requests = server.requests();
    for (size_t i = looked_; i < requests.size(); ++i) {
      const std::string& r = requests[i];
      size_t start = r.find(' ') + 2;
      out.push_back({r.substr(start, r.find(' ', start) - start), json::parse(r.substr(r.find("\r\n\r\n") + 4))});
    }
    looked_ = requests.size();
    return out;
  }
  // The one request since the last look went to `route` with `params`, and
  // its call chose `timeout_seconds`.
  void expect_one_call(FakeHttpServer& server, const std::string& route, const json& params,
                       uint64_t timeout_seconds) {
    auto requests = seen(server);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].route, route);
    EXPECT_EQ(requests[0].params, params);
    EXPECT_EQ(calls_made(), (std::vector<std::pair<std::string, uint64_t>>{{route, timeout_seconds}}));
  }

 private:
  std::mutex mu_;
  std::vector<std::pair<std::string, uint64_t>> timeouts_;
  size_t looked_ = 0;
};

}  // namespace tavro::testing
