#include <stdexcept>

#include <gtest/gtest.h>

#include "index/background_answer.h"
#include "lib/command_bind.h"
#include "support/call_harness.h"

namespace tavro {
namespace {

Result slow_work(const Call& call, std::string mode) {
  return answer_in_background(call, [mode](Reply& reply) {
    if (mode == "throw") throw std::runtime_error("disk on fire");
    if (mode == "fail") return reply.reject("path required");
    reply.resolve_text(R"({"z":1,"a":2})");
  });
}

TEST(AnswerInBackground, answers_as_the_immediate_command_would) {
  CommandEntry entry{"probe", CommandKind::immediate, FailureClass::immediate,
                     &run_command<&slow_work, "mode">};
  const std::tuple<const char*, bool, const char*> cases[] = {
      {"value", true, R"({"z":1,"a":2})"},
      {"fail", false, "path required"},
      {"throw", false, "disk on fire"},
  };
  for (const auto& [mode, resolved, payload] : cases) {
    auto answer = testing::call_entry(entry, {{"mode", mode}});
    EXPECT_EQ(answer.resolved, resolved) << mode;
    EXPECT_EQ(answer.payload, payload) << mode;
  }
  auto missing = testing::call_entry(entry, json::object());
  EXPECT_FALSE(missing.resolved);
  EXPECT_EQ(missing.payload,
            "invalid args `mode` for command `probe`: command probe missing required key mode");
}

}  // namespace
}  // namespace tavro
