// The memory commands end to end: a build over a vault the test makes,
// through our own Zelko server, then listing, the graph, forgetting and the
// export, all through the native commands.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/call_harness.h"
#include "support/files.h"
#include "support/real_server.h"
#include "zelko/connection.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;
using testing::call_command;

class MemoriesRealServer : public testing::RealServerTest {
 protected:
  // Polls the coverage until the build has read every note of the vault.
  json built(const fs::path& vault, int notes) {
    json coverage;
    for (int i = 0; i < 600; ++i) {
      coverage = call_command("build_coverage", {{"root", vault.string()}}).value();
      if (coverage["worker"]["phase"] == "idle" && coverage["coverage"]["done"] == notes) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return coverage;
  }
};

TEST_F(MemoriesRealServer, a_build_fills_the_store_and_forgetting_removes_exactly_the_plan) {
  ASSERT_TRUE(zelko_is_running());
  fs::path vault = temp.home() / "vault";
  for (int i = 0; i < 50; ++i) {
    testing::write_file(vault / ("area" + std::to_string(i % 4)) / ("n" + std::to_string(i) + ".md"),
                        "---\npeople: [Person " + std::to_string(i % 5) + "]\n---\n# Meeting " +
                            std::to_string(i) + "\n\nWe agreed that [[Projects/Atlas]] ships in week " +
                            std::to_string(i) + ".\n\n- Send the budget of meeting " + std::to_string(i) + " to [[Person " +
                            std::to_string((i + 1) % 5) + "]] today.\n");
  }
  fs::path hidden = vault / "area0" / "hidden.md";
  testing::write_file(hidden, "The hidden plan stays out of the memory.\n");
  ASSERT_TRUE(call_command("add_ignore", {{"path", hidden.string()}, {"kind", "file"}}).resolved);

  // The vault is the memory's one chosen folder, as the user confirms it.
  testing::write_file(temp.home() / ".tavro" / "memory-scope.json",
                      json({{"confirmed", true}, {"folders", {vault.string()}}}).dump());
  json started = call_command("build_memories", {{"root", vault.string()}}).value();
  EXPECT_EQ(started["started"], true) << started.dump();
  json coverage = built(vault, 50);
  EXPECT_EQ(coverage["coverage"]["done"], 50) << coverage.dump();
  EXPECT_EQ(coverage["coverage"]["memoriesActive"], 100);

  json listed = call_command("list_memories", {{"limit", 2000}}).value();
  ASSERT_EQ(listed["memories"].size(), 100u) << listed.dump().substr(0, 400);
  std::set<int64_t> ids;
  for (const json& memory : listed["memories"]) {
    EXPECT_TRUE(fs::path(memory["sourcePath"].get<std::string>()).parent_path().parent_path() == vault);
    EXPECT_NE(memory["sourcePath"], hidden.string());
    EXPECT_EQ(memory["text"], memory["fact"]);
    ids.insert(memory["id"].get<int64_t>());
  }
  json from_note = call_command("list_memories", {{"sourcePath", (vault / "area2" / "n6.md").string()}}).value();
  ASSERT_EQ(from_note["memories"].size(), 2u);
  EXPECT_EQ(from_note["memories"][0]["sourceTitle"], "Meeting 6");

  json stats = call_command("memory_stats").value();
  EXPECT_EQ(stats["active"], 100);
  EXPECT_EQ(stats["byKind"], (json{{"decision", 50}, {"fact", 50}}));

  json graph = call_command("memory_graph").value();
  ASSERT_TRUE(graph["nodes"].is_array());
  std::string atlas;
  for (const json& node : graph["nodes"])
    if (node["label"] == "Atlas") atlas = node["id"];
  ASSERT_FALSE(atlas.empty()) << graph.dump().substr(0, 400);
  int linked = 0;
  for (const json& edge : graph["edges"]) linked += edge["source"] == atlas || edge["target"] == atlas;
  EXPECT_EQ(linked, 5) << "Atlas is linked with the five people";

  json plan = call_command("forget_plan", {{"topic", "week 1"}, {"mode", "forget"}}).value();
  // The plan matches the topic's longer words at word boundaries; a number this
  // short is left out, so every memory that names a week is planned.
  ASSERT_EQ(plan["memories"].size(), 50u) << plan.dump().substr(0, 400);
  json chosen = json::array();
  std::set<int64_t> forgotten;
  for (size_t i = 0; i < 3; ++i) {
    chosen.push_back({{"id", plan["memories"][i]["id"]}, {"action", "delete"}});
    forgotten.insert(plan["memories"][i]["id"].get<int64_t>());
  }
  json applied = call_command("forget_apply", {{"topic", "week 1"}, {"mode", "forget"}, {"memories", chosen},
                                               {"files", json::array()}}).value();
  EXPECT_EQ(applied["deleted"], true) << applied.dump();
  std::set<int64_t> left;
  json after = call_command("list_memories", {{"limit", 2000}}).value();
  for (const json& memory : after["memories"]) left.insert(memory["id"].get<int64_t>());
  std::set<int64_t> expected;
  for (int64_t id : ids)
    if (!forgotten.contains(id)) expected.insert(id);
  EXPECT_EQ(left, expected);

  fs::path out = temp.home() / "export.json";
  json exported = call_command("memories_export", {{"out", out.string()}}).value();
  EXPECT_EQ(exported["count"], 97) << exported.dump();
  json file = json::parse(testing::read_file(out));
  EXPECT_EQ(file["count"], 97);
  EXPECT_EQ(file["memories"].size(), 97u);

  EXPECT_EQ(call_command("memories_build_control", {{"op", "status"}}).value()["status"]["phase"], "idle");
  EXPECT_EQ(call_command("memories_build_control", {{"op", "mode_ask"}}).value()["mode"], "ask");
  EXPECT_EQ(call_command("memory_scope", {{"op", "add"}, {"folders", {vault.string()}}}).value()["ok"], true);
  json scope = call_command("memory_scope", {{"op", "get"}}).value();
  EXPECT_EQ(scope["locations"][0]["path"], vault.string());
  EXPECT_EQ(scope["locations"][0]["reachable"], true);
}

}  // namespace
}  // namespace tavro
