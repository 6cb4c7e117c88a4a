// A fixture for the commands that go through the bridge call: it records the
// route and time-out of each call they make, and reads back what a fake
// Zelko server was sent.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/call_harness.h"
#include "zelko/bridge_call.h"
#include "zelko/connection.h"
#include "zelko/fake_http_server.h"

namespace tavro::testing {

struct SeenRequest {
  std::string route;
  json params;
};

inline SeenRequest seen_request(const std::string& request) {
  size_t start = request.find(' ') + 2;
  return {request.substr(start, request.find(' ', start) - start),
          json::parse(request.substr(request.find("\r\n\r\n") + 4))};
}

class BridgeCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_bridge_call_observer([this](std::string_view route, uint64_t seconds) {
      std::lock_guard lock(mu_);
      calls_.push_back({std::string(route), seconds});
    });
  }
  void TearDown() override {
    set_bridge_call_observer({});
    clear_zelko_connection();
  }
  // The calls made since the last look: the route and the time-out chosen.
  std::vector<std::pair<std::string, uint64_t>> calls_made() {
    std::lock_guard lock(mu_);
    return std::exchange(calls_, {});
  }
  // What the server was sent since the last look.
  std::vector<SeenRequest> seen(FakeHttpServer& server) {
    std::vector<SeenRequest> out;
    auto requests = server.requests();
    for (size_t i = looked_; i < requests.size(); ++i) out.push_back(seen_request(requests[i]));
    looked_ = requests.size();
    return out;
  }
  // The one call made since the last look went to the route with the
  // params and time-out given.
  void expect_one_call(FakeHttpServer& server, const std::string& route, const json& params, uint64_t timeout) {
    auto requests = seen(server);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].route, route);
    EXPECT_EQ(requests[0].params, params);
    EXPECT_EQ(calls_made(), (std::vector<std::pair<std::string, uint64_t>>{{route, timeout}}));
  }
  // Every row's command, against a server that answers `data`, answers that
  // data unchanged after one call to the route and time-out the row names.
  template <class Row, class RouteOf, class TimeoutOf>
  void expect_each_relays(const std::vector<Row>& rows, const json& data, RouteOf route_of, TimeoutOf timeout_of) {
    FakeHttpServer server(http_reply(200, json{{"ok", true}, {"data", data}}.dump()));
    set_zelko_connection({server.port(), "t"});
    for (const Row& row : rows) {
      SCOPED_TRACE(row.command + " " + row.args.dump());
      auto answer = call_command(row.command, row.args);
      ASSERT_TRUE(answer.resolved) << answer.payload;
      EXPECT_EQ(answer.value(), data);
      expect_one_call(server, route_of(row), row.params, timeout_of(row));
    }
  }

 private:
  std::mutex mu_;
  std::vector<std::pair<std::string, uint64_t>> calls_;
  size_t looked_ = 0;
};

}  // namespace tavro::testing
