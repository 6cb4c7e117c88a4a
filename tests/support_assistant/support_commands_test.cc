// The support assistant's commands against a fake Zelko server: the body
// passed unread to the route of the same name with the command's time-out,
// and the answers for a stopped server, a failed call and a reply without data.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bridge_calls.h"
#include "support/call_harness.h"
#include "zelko/call.h"
#include "zelko/connection.h"
#include "zelko/fake_http_server.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::FakeHttpServer;
using testing::http_reply;

struct Row {
  std::string command;
  json args;
  json params;
  uint64_t timeout;
};

const json kBody = {{"message", "How do I connect Claude Desktop?"}, {"appVersion", ""}, {"platform", "other"}};

std::vector<Row> rows() {
  return {
      {"support_chat_status", json::object(), json::object(), 20},
      {"support_chat_status", {{"body", "ignored"}}, json::object(), 20},
      {"support_chat", {{"body", kBody}}, kBody, 50},
      {"support_chat", {{"body", {1, "a"}}}, {1, "a"}, 50},
      {"support_chat", {{"body", nullptr}}, nullptr, 50},
      {"support_chat_escalate", {{"body", {{"chatId", "c1"}, {"email", "a@b.c"}}}}, {{"chatId", "c1"}, {"email", "a@b.c"}},
       20},
      {"support_submit", {{"body", {{"email", "a@b.c"}, {"message", "Hi"}}}}, {{"email", "a@b.c"}, {"message", "Hi"}}, 60},
  };
}

const json kStartingUp = {
    {"ok", false}, {"code", "unavailable"}, {"error", "Tavro is still starting up. Try again in a moment."}};
const json kNotEnabled = {{"ok", false}, {"enabled", false}};

json unreachable(const std::string& error) { return {{"ok", false}, {"code", "unreachable"}, {"error", error}}; }

class SupportCommands : public testing::BridgeCallsTest {};

TEST_F(SupportCommands, each_command_sends_its_body_unread_and_answers_the_data_unchanged) {
  const json data = {{"ok", true}, {"reply", "Open Settings."}, {"sources", {{{"title", "T"}, {"doc", "d.md"}}}}};
  expect_each_relays(rows(), data, [](const Row& r) { return r.command; }, [](const Row& r) { return r.timeout; });

  FakeHttpServer no_data(http_reply(200, R"({"ok":true})"));
  set_zelko_connection({no_data.port(), "t"});
  for (const Row& row : rows()) EXPECT_EQ(call_command(row.command, row.args).value(), nullptr) << row.command;
}

TEST_F(SupportCommands, a_stopped_server_gets_nothing_and_the_page_gets_its_fallback) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.command);
    auto answer = call_command(row.command, row.args);
    ASSERT_TRUE(answer.resolved) << answer.payload;
    EXPECT_EQ(answer.value(), row.command == "support_chat_status" ? kNotEnabled : kStartingUp);
  }
  EXPECT_TRUE(calls_made().empty());
}

TEST_F(SupportCommands, a_failed_call_is_unreachable_with_the_calls_own_text_and_the_status_stays_disabled) {
  struct Failure {
    std::string name;
    std::string reply;  // empty: nothing listens
    std::string text;
  };
  const std::vector<Failure> failures = {
      {"route refuses", http_reply(200, R"({"ok":false,"error":"No team server is set up."})"),
       "No team server is set up."},
      {"server error", http_reply(500, R"({"ok":false})"), "zelko error"},
      {"gone between check and call", "", ""},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.name);
    std::optional<FakeHttpServer> server;
    if (failure.reply.empty()) {
      set_zelko_connection({testing::unused_port(), "t"});
    } else {
      server.emplace(failure.reply);
      set_zelko_connection({server->port(), "t"});
    }
    for (const Row& row : rows()) {
      SCOPED_TRACE(row.command);
      // The transport's own text, which names the route's address.
      std::string text = failure.text.empty() ? *zelko_call(row.command, row.params, 5).error : failure.text;
      ASSERT_FALSE(text.empty());
      auto answer = call_command(row.command, row.args);
      ASSERT_TRUE(answer.resolved) << answer.payload;
      EXPECT_EQ(answer.value(), row.command == "support_chat_status" ? kNotEnabled : unreachable(text));
    }
  }
}

TEST_F(SupportCommands, a_call_without_a_body_is_rejected_before_anything_is_sent) {
  FakeHttpServer server(http_reply(200, R"({"ok":true,"data":{}})"));
  set_zelko_connection({server.port(), "t"});
  for (const std::string command : {"support_chat", "support_chat_escalate"}) {
    auto answer = call_command(command, {{"message", "hi"}});
    EXPECT_FALSE(answer.resolved);
    EXPECT_NE(answer.payload.find("body"), std::string::npos) << answer.payload;
  }
  EXPECT_TRUE(seen(server).empty());
  EXPECT_TRUE(calls_made().empty());
}

}  // namespace
}  // namespace tavro
