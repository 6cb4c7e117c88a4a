#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lib/blocking_pool.h"
#include "lib/command_bind.h"
#include "support/call_harness.h"

namespace tavro {
namespace {

using testing::call_entry;

// A command with one parameter of each kind the bridge uses.
json sample(std::string root, std::optional<uint32_t> limit, bool force,
            std::optional<std::vector<std::string>> tags) {
  return json{{"root", root},
              {"limit", limit.value_or(20)},
              {"force", force},
              {"tags", tags.value_or(std::vector<std::string>{})}};
}

constexpr CommandEntry kSample{"sample", CommandKind::async, FailureClass::ordinary,
                               &run_command<&sample, "root", "limit", "force", "tags">};

struct ArgCase {
  const char* what;
  json args;
  std::string rejection;  // empty: resolves
  json answer;
};

TEST(CommandArguments, are_read_by_key_with_exact_failure_texts) {
  const ArgCase cases[] = {
      {"all present", {{"root", "/n"}, {"limit", 5}, {"force", true}, {"tags", {"a"}}}, "",
       {{"root", "/n"}, {"limit", 5}, {"force", true}, {"tags", {"a"}}}},
      {"optional absent takes its default", {{"root", "/n"}, {"force", false}}, "",
       {{"root", "/n"}, {"limit", 20}, {"force", false}, {"tags", json::array()}}},
      {"null equals absent", {{"root", "/n"}, {"limit", nullptr}, {"force", false}}, "",
       {{"root", "/n"}, {"limit", 20}, {"force", false}, {"tags", json::array()}}},
      {"unknown key ignored", {{"root", "/n"}, {"force", false}, {"colour", "red"}}, "",
       {{"root", "/n"}, {"limit", 20}, {"force", false}, {"tags", json::array()}}},
      {"missing required key", {{"force", false}},
       "invalid args `root` for command `sample`: command sample missing required key root", {}},
      {"first unreadable parameter is reported", {{"limit", "x"}},
       "invalid args `root` for command `sample`: command sample missing required key root", {}},
      {"text for a boolean", {{"root", "/n"}, {"force", "true"}},
       "invalid args `force` for command `sample`: invalid type: string \"true\", expected a boolean",
       {}},
      {"negative count", {{"root", "/n"}, {"limit", -1}, {"force", true}},
       "invalid args `limit` for command `sample`: invalid value: integer `-1`, expected u32", {}},
      {"fraction for a count", {{"root", "/n"}, {"limit", 1.5}, {"force", true}},
       "invalid args `limit` for command `sample`: invalid type: floating point `1.5`, expected u32",
       {}},
      {"null for a required key", {{"root", nullptr}, {"force", true}},
       "invalid args `root` for command `sample`: invalid type: null, expected a string", {}},
      {"wrong element type", {{"root", "/n"}, {"force", true}, {"tags", {1}}},
       "invalid args `tags` for command `sample`: invalid type: integer `1`, expected a string", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto answer = call_entry(kSample, c.args);
    if (c.rejection.empty()) {
      ASSERT_TRUE(answer.resolved) << answer.payload;
      EXPECT_EQ(answer.value(), c.answer);
    } else {
      EXPECT_FALSE(answer.resolved);
      EXPECT_EQ(answer.payload, c.rejection);
    }
  }
}

json throws_on_demand(bool fail) {
  if (fail) throw std::runtime_error("disk on fire");
  return json{{"fine", true}};
}

Result errs_on_demand(bool fail) {
  if (fail) return Result::fail("Not a folder");
  return json{{"fine", true}};
}

struct ClassCase {
  FailureClass failure;
  CommandKind kind;
  bool use_error_text;  // the body gives an error text instead of throwing
  bool resolved;
  std::string payload;
};

TEST(FailedBodies, answer_by_failure_class) {
  const std::string failed = R"({"error":"background task failed: disk on fire","unavailable":true})";
  const ClassCase cases[] = {
      {FailureClass::ordinary, CommandKind::async, false, true, failed},
      {FailureClass::rejecting, CommandKind::async, false, false,
       "background task failed: disk on fire"},
      {FailureClass::rejecting, CommandKind::async, true, false, "Not a folder"},
      {FailureClass::path_checked, CommandKind::async, false, true, failed},
      {FailureClass::path_checked, CommandKind::async, true, false, "Not a folder"},
      {FailureClass::preview, CommandKind::async, false, true,
       R"({"error":"disk on fire","ok":false})"},
      {FailureClass::immediate, CommandKind::immediate, false, false, "disk on fire"},
      {FailureClass::immediate, CommandKind::immediate, true, false, "Not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.failure) * 10 + c.use_error_text);
    CommandEntry entry{"probe", c.kind, c.failure,
                       c.use_error_text ? &run_command<&errs_on_demand, "fail">
                                        : &run_command<&throws_on_demand, "fail">};
    auto answer = call_entry(entry, {{"fail", true}});
    EXPECT_EQ(answer.resolved, c.resolved);
    EXPECT_EQ(answer.payload, c.payload);

    auto fine = call_entry(entry, {{"fail", false}});
    EXPECT_TRUE(fine.resolved);
    EXPECT_EQ(fine.payload, R"({"fine":true})");
  }
}

json with_invalid_text() { return json{{"text", std::string("\xff")}}; }

TEST(Answers, a_value_that_cannot_be_written_rejects_with_the_writer_message) {
  CommandEntry entry{"probe", CommandKind::immediate, FailureClass::immediate,
                     &run_command<&with_invalid_text>};
  auto answer = call_entry(entry, json::object());
  EXPECT_FALSE(answer.resolved);
  EXPECT_NE(answer.payload.find("invalid UTF-8"), std::string::npos) << answer.payload;
}

ordered_json typed_record() {
  ordered_json record;
  record["zeta"] = 1;
  record["alpha"] = 2;
  return record;
}

TEST(Answers, members_are_sorted_unless_the_answer_is_a_typed_record) {
  CommandEntry sorted{"probe", CommandKind::immediate, FailureClass::immediate,
                      &run_command<&throws_on_demand, "fail">};
  EXPECT_EQ(call_entry(sorted, {{"fail", false}}).payload, R"({"fine":true})");
  CommandEntry typed{"probe", CommandKind::immediate, FailureClass::immediate,
                     &run_command<&typed_record>};
  EXPECT_EQ(call_entry(typed, json::object()).payload, R"({"zeta":1,"alpha":2})");
}

TEST(Reply, answers_only_once) {
  int calls = 0;
  Reply reply([&](bool, std::string) { ++calls; });
  reply.resolve(json(1));
  reply.reject("late");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(reply.answered());
}

TEST(BlockingPool, grows_so_that_blocked_bodies_do_not_starve_others) {
  BlockingPool pool(64, std::chrono::milliseconds(200));
  std::atomic<int> waiting{0};
  std::atomic<bool> release{false};
  for (int i = 0; i < 16; ++i)
    pool.submit([&] {
      ++waiting;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  for (int i = 0; i < 500 && waiting < 16; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(waiting, 16) << "every blocked body has a thread of its own";
  release = true;
  for (int i = 0; i < 300 && pool.threads() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(pool.threads(), 0u) << "idle threads retire";
}

}  // namespace
}  // namespace tavro
