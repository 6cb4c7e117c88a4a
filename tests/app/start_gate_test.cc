#include "app/start_gate.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "support/call_harness.h"
#include "zelko/connection.h"

namespace tavro {
namespace {

using testing::Answer;
using testing::PendingCall;

// A start the test settles by hand: `after_start` keeps what it was given.
struct HandStart {
  bool starting = true;
  std::vector<std::function<void()>> after;

  StartGate gate() {
    return {.starting = [this] { return starting; },
            .after_start = [this](std::function<void()> fn) { after.push_back(std::move(fn)); }};
  }
  void settle() {
    starting = false;
    for (auto& fn : std::exchange(after, {})) fn();
  }
};

struct Sent {
  std::future<Answer> answer;
  bool routed = false;
};

Sent send(const std::string& name, const StartGate& gate) {
  PendingCall pending(name, json::object());
  Sent sent{pending.promise->get_future()};
  sent.routed = dispatch_after_start(std::move(pending.call), gate);
  return sent;
}

bool answered(std::future<Answer>& answer) {
  return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

class StartGateTest : public ::testing::Test {
 protected:
  void TearDown() override { clear_zelko_connection(); }
};

TEST_F(StartGateTest, a_main_thread_command_waits_for_the_start_and_then_sees_the_server) {
  clear_zelko_connection();
  HandStart start;
  Sent early = send("zelko_up", start.gate());
  Sent background = send("zelko_progress", start.gate());
  ASSERT_TRUE(early.routed);
  EXPECT_FALSE(answered(early.answer)) << "held while the server starts";
  auto progress = testing::wait_answer(background.answer);
  ASSERT_TRUE(progress) << "an asynchronous command is not held";

  // A command that comes once the start is over but before the held ones
  // have run still queues behind them.
  start.starting = false;
  Sent late = send("zelko_up", start.gate());
  EXPECT_FALSE(answered(late.answer));

  set_zelko_connection({4242, "t"});
  start.settle();
  ASSERT_TRUE(answered(early.answer));
  ASSERT_TRUE(answered(late.answer));
  EXPECT_EQ(early.answer.get().value(), json({{"up", true}}));
  EXPECT_EQ(late.answer.get().value(), json({{"up", true}}));

  Sent after = send("zelko_up", start.gate());
  ASSERT_TRUE(answered(after.answer)) << "nothing is held once the start has settled";
  EXPECT_TRUE(start.after.empty());
}

TEST_F(StartGateTest, a_start_that_gives_no_server_lets_held_commands_answer_down) {
  clear_zelko_connection();
  HandStart start;
  Sent early = send("zelko_up", start.gate());
  start.settle();
  ASSERT_TRUE(answered(early.answer));
  EXPECT_EQ(early.answer.get().value(), json({{"up", false}}));
}

TEST_F(StartGateTest, an_unknown_name_is_not_routed_even_while_starting) {
  HandStart start;
  EXPECT_FALSE(send("no_such_command", start.gate()).routed);
  EXPECT_TRUE(start.after.empty());
}

}  // namespace
}  // namespace tavro
