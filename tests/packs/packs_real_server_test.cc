// The pack, discovery and sharing commands through our own Zelko server:
// picks and reactions made while it is stopped reach it once it runs again,
// and an import code made in one data folder opens in another.
#include <chrono>
#include <filesystem>
#include <memory>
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

class PacksRealServer : public testing::RealServerTest {
 protected:
  void stop_server() {
    stop_zelko(supervisor);
    clear_zelko_connection();
  }
  void start_server() {
    supervisor = std::make_shared<ZelkoSupervisor>();
    start_zelko(supervisor, "0.0.0-test");
    ASSERT_TRUE(zelko_is_running());
  }
  json packs_file() { return json::parse(testing::read_file(temp.home() / ".tavro" / "packs.json")); }
  json discover_file() { return json::parse(testing::read_file(temp.home() / ".tavro" / "discover.json")); }
  bool has_memory(const std::string& text) {
    json listed = call_command("list_memories", {{"limit", 2000}}).value();
    for (const json& memory : listed["memories"])
      if (memory["text"] == text) return true;
    return false;
  }
  void build(const fs::path& vault, int notes) {
    // The vault is the memory's one chosen folder, as the user confirms it.
    testing::write_file(temp.home() / ".tavro" / "memory-scope.json",
                        json({{"confirmed", true}, {"folders", {vault.string()}}}).dump());
    ASSERT_EQ(call_command("build_memories", {{"root", vault.string()}}).value()["started"], true);
    for (int i = 0; i < 600; ++i) {
      json coverage = call_command("build_coverage", {{"root", vault.string()}}).value();
      if (coverage["worker"]["phase"] == "idle" && coverage["coverage"]["done"] == notes) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    FAIL() << "the build did not end";
  }
};

TEST_F(PacksRealServer, a_fork_pick_made_while_the_server_is_stopped_reaches_it_when_it_is_back) {
  stop_server();
  testing::write_file(temp.home() / ".tavro" / "packs.json",
                      json::array({{{"id", "deep-work"}, {"name", "Deep work"}, {"fork", {{"q", "When?"}}}},
                                   {{"id", 5}, {"name", "Numbered"}}})
                          .dump());
  json offline = call_command("answer_fork", {{"id", "deep-work"}, {"which", "b"}}).value();
  EXPECT_EQ(offline["pack"]["fork"]["answered"], "b");
  EXPECT_EQ(packs_file()[0]["fork"]["queued"], true);

  start_server();
  EXPECT_EQ(call_command("get_pack", {{"id", "5"}}).payload, "Unknown pack.")
      << "the server has no such pack, and the stored id is a number";
  EXPECT_FALSE(packs_file()[0]["fork"].contains("queued")) << "delivered on the first call";
  json view = call_command("get_pack", {{"id", "deep-work"}}).value()["pack"];
  EXPECT_EQ(view["fork"]["answered"], "b");
  EXPECT_EQ(view["fork"]["bid"], "blocks");
  EXPECT_EQ(view["total"], 4) << "the picked option's memory is unlocked";
  EXPECT_TRUE(has_memory("I plan focused work as fixed blocks spread over the week."));

  json added = call_command("pack_add_memories", {{"id", "deep-work"}, {"memoryIds", {"dw-1", "dw-5"}}}).value();
  EXPECT_EQ(added["added"], 2);
  EXPECT_EQ(added["pack"]["added"], 2);
  EXPECT_TRUE(has_memory("Three afternoons a week hold a two-hour focus block."));
}

TEST_F(PacksRealServer, a_pack_file_is_installed_only_into_a_full_folder_in_scope) {
  fs::path notes = temp.home() / "notes";
  fs::create_directories(notes);
  for (const std::string& folder : {std::string("notes"), temp.outside().string()}) {
    testing::Answer refused =
        call_command("pack_install_file", {{"id", "deep-work"}, {"fileId", "weekly-review"}, {"folder", folder}});
    EXPECT_FALSE(refused.resolved) << folder;
    EXPECT_EQ(refused.payload, "Path is outside your home folder and your memory locations.");
  }
  EXPECT_TRUE(fs::is_empty(temp.outside()));
  json installed =
      call_command("pack_install_file", {{"id", "deep-work"}, {"fileId", "weekly-review"}, {"folder", notes.string()}})
          .value();
  EXPECT_EQ(installed["path"], (notes / "Weekly review.md").string());
  EXPECT_TRUE(fs::exists(notes / "Weekly review.md"));
  EXPECT_EQ(call_command("get_pack", {{"id", "deep-work"}}).value()["pack"]["file"]["installed"], true);
}

TEST_F(PacksRealServer, a_reaction_made_while_the_server_is_stopped_becomes_a_memory_when_it_is_back) {
  fs::path vault = temp.home() / "vault";
  testing::write_file(vault / "a.md", "# A\n\nWe agreed that [[Atlas]] ships from [[Berlin]].\n");
  testing::write_file(vault / "b.md", "# B\n\nThe [[Atlas]] budget was approved in [[Berlin]].\n");
  build(vault, 2);
  json state = call_command("discover_state").value();
  ASSERT_EQ(state["suggestions"].size(), 2u) << state.dump();
  EXPECT_EQ(state["suggestions"][0]["id"], "entity:atlas");
  EXPECT_EQ(discover_file()["suggestions"], state["suggestions"]);

  stop_server();
  json offline = call_command("discover_react", {{"id", "entity:atlas"}, {"stance", "agree"}}).value();
  EXPECT_EQ(offline["queued"], true);
  EXPECT_EQ(offline["state"]["suggestions"].size(), 1u);

  start_server();
  json after = call_command("discover_state").value();
  EXPECT_EQ(after["live"], true);
  ASSERT_EQ(after["suggestions"].size(), 1u);
  EXPECT_EQ(after["suggestions"][0]["id"], "entity:berlin");
  EXPECT_FALSE(discover_file().contains("queuedReactions"));
  EXPECT_TRUE(has_memory("Atlas is central to my work right now."));
}

TEST_F(PacksRealServer, an_import_code_made_in_one_data_folder_opens_the_same_pack_in_another) {
  testing::write_file(temp.home() / ".claude" / "skills" / "brief" / "SKILL.md", "Write a one-page brief.\n");
  testing::write_file(temp.home() / ".claude" / "commands" / "ship.md", "Ship with token ghp_abcdefghijklmnopqrstuvwxyz012345.\n");
  json made = call_command("share_link_create", {{"selection", {{"skills", true}, {"commands", true}, {"listed", false}}},
                                                 {"name", "Kit"}})
                  .value();
  ASSERT_EQ(made["ok"], true) << made.dump();
  EXPECT_EQ(made["itemCount"], 1);
  EXPECT_EQ(made["secretsExcluded"], 1);
  std::string code = made["code"];
  stop_server();
  EXPECT_EQ(call_command("pack_by_code", {{"code", code}}).value(),
            (json{{"error", "zelko not running"}, {"ok", false}}));

  testing::TempHome other;
  start_server();
  json opened = call_command("pack_by_code", {{"code", code}}).value();
  EXPECT_EQ(opened["ok"], true);
  EXPECT_EQ(opened["pack"], (json{{"description", ""}, {"name", "Kit"}}));
  EXPECT_EQ(opened["items"], (json{{{"content", "Write a one-page brief.\n"}, {"name", "brief"}, {"type", "skill"}}}));
  EXPECT_EQ(call_command("marketplace_list").value()["packs"].size(), 2u) << "the catalogue; nothing listed here";
  EXPECT_EQ(call_command("onboarding_stage_set", {{"stage", "connect"}}).value()["ok"], true);
  stop_server();
}

}  // namespace
}  // namespace tavro
