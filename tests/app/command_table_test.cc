#include <fstream>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "lib/dispatch.h"
#include "support/call_harness.h"
#include "support/source_paths.h"

namespace tavro {
namespace {

json command_list() {
  std::ifstream in(std::string(tavro::test::kSourceDir) + "/data/commands.json");
  return json::parse(in);
}

std::string kind_name(CommandKind kind) {
  switch (kind) {
    case CommandKind::immediate: return "immediate";
    case CommandKind::inline_arm: return "inline";
    case CommandKind::async: return "async";
  }
  return "?";
}

std::string failure_name(FailureClass failure) {
  switch (failure) {
    case FailureClass::immediate: return "immediate";
    case FailureClass::ordinary: return "ordinary";
    case FailureClass::rejecting: return "rejecting";
    case FailureClass::path_checked: return "path_checked";
    case FailureClass::preview: return "preview";
  }
  return "?";
}

TEST(CommandTable, every_entry_agrees_with_the_command_list) {
  std::map<std::string, json> listed;
  for (const auto& row : command_list()) listed[row["name"]] = row;
  ASSERT_EQ(listed.size(), 287u);

  std::set<std::string_view> seen;
  for (const auto& entry : command_table()) {
    SCOPED_TRACE(std::string(entry.name));
    EXPECT_TRUE(seen.insert(entry.name).second) << "listed twice";
    auto it = listed.find(std::string(entry.name));
    ASSERT_NE(it, listed.end()) << "not a command of the list";
    EXPECT_EQ(kind_name(entry.kind), it->second["kind"]);
    EXPECT_EQ(failure_name(entry.failure), it->second["failure"]);
  }
}

TEST(CommandTable, names_that_are_not_exactly_a_command_are_not_found) {
  ASSERT_NE(find_command("zelko_up"), nullptr);
  for (std::string name : std::vector<std::string>{"Zelko_up", "zelko_up ", " zelko_up", "zelko_u", "zelko_upx", "",
                           "memory_stats\n", std::string("zelko_up\0", 9)}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(find_command(name), nullptr);
    auto answer = testing::call_command(name);
    EXPECT_FALSE(answer.resolved);
    EXPECT_EQ(answer.payload, "Command " + name + " not found");
  }
}

TEST(CommandTable, known_immediate_command_answers) {
  auto answer = testing::call_command("zelko_up");
  ASSERT_TRUE(answer.resolved) << answer.payload;
  EXPECT_EQ(answer.value(), json({{"up", false}}));
}

}  // namespace
}  // namespace tavro
