/*
 * Runs the semantic search, duplicate search and home index commands through the command harness,
 * with the AI server absent, stalled or played by a fake with a scripted reply. A test starts the
 * fake, points the shared connection at its port with set_zelko_connection, calls a command, then
 * checks the answer and sometimes the recorded request. The connection, the timings and the notes
 * index cache outlive a single test, so the fixture resets them. Without usable server data,
 * search answers marked empty results, while duplicate search and the home index do their work
 * locally.
 */
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "index/index_cache.h"
#include "support/call_harness.h"
#include "support/files.h"
#include "support/temp_home.h"
#include "zelko/connection.h"
#include "zelko/fake_http_server.h"
#include "zelko/timings.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;
using testing::write_file;

class SemanticSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_index_cache(); }
  void TearDown() override {
    clear_zelko_connection();
    clear_index_cache();
    // Empty braces put the default timings back, so the one millisecond set by the time-out test
    // cannot leak into later tests.
    set_zelko_timings({});
  }
  fs::path vault() const { return home_.home() / "vault"; }
  // As a member it is built before SetUp and removed after TearDown, so the folder exists for the
  // whole test.
  testing::TempHome home_;
};

TEST_F(SemanticSearchTest, semantic_search_answers_marked_empty_results_without_the_server) {
  clear_zelko_connection();
  auto answer = testing::call_command("search_semantic", {{"root", vault().string()}, {"q", "x"}});
  // Compared as raw text, which also fixes the key order of the payload.
  EXPECT_EQ(answer.payload,
            R"({"results":[],"unavailable":true,"error":"The local AI brain is offline; )"
            R"(semantic search needs Ollama + the Tavro brain."})");

  testing::FakeHttpServer ok(testing::ScriptedReply(
      testing::http_reply(200, R"({"ok":true,"data":{"results":[1],"semantic":false}})")));
  set_zelko_connection({ok.port(), "t"});
  answer = testing::call_command("search_semantic", {{"root", vault().string()}, {"q", "x"}});
  EXPECT_EQ(answer.value(), json::parse(R"({"results":[1],"semantic":false})"));
  // The caller gave no limit, so the 8 is the command's default. The match stops at the root key
  // because the temporary path differs on each run.
  EXPECT_NE(ok.requests()[0].find(R"({"limit":8,"q":"x","root":)"), std::string::npos);
}

TEST_F(SemanticSearchTest, a_timed_out_call_gives_its_error) {
  set_zelko_timings({.call_second = std::chrono::milliseconds(1)});
  testing::FakeHttpServer stalled(testing::ScriptedReply("", true));
  set_zelko_connection({stalled.port(), "t"});
  auto answer = testing::call_command("search_semantic", {{"root", vault().string()}, {"q", "x"}});
  json value = answer.value();
  EXPECT_EQ(value["results"], json::array());
  EXPECT_EQ(value["unavailable"], true);
  EXPECT_TRUE(value["error"].is_string());
  EXPECT_NE(value["error"], "");
}

TEST_F(SemanticSearchTest, duplicates_fall_back_to_equal_titles) {
  // Titles are compared without regard to case: "Plan", "plan" and "PLAN" meet under "plan", while
  // "Plans" stays out, which gives one cluster of three notes.
  write_file(vault() / "a.md", "# Plan");
  write_file(vault() / "b.md", "# plan");
  write_file(vault() / "c.md", "# PLAN");
  write_file(vault() / "d.md", "# Plans");
  // The server does answer, but its data has no clusters key. The command then matches titles
  // itself and still marks the answer unavailable.
  testing::FakeHttpServer no_clusters(
      testing::ScriptedReply(testing::http_reply(200, R"({"ok":true,"data":{"groups":[]}})")));
  set_zelko_connection({no_clusters.port(), "t"});
  auto answer = testing::call_command("find_duplicates", {{"root", vault().string()}});
  ASSERT_TRUE(answer.resolved) << answer.payload;
  json value = answer.value();
  EXPECT_EQ(value["unavailable"], true);
  ASSERT_EQ(value["clusters"].size(), 1u);
  EXPECT_EQ(value["clusters"][0]["reason"], "same title \"plan\"");
  ASSERT_EQ(value["clusters"][0]["notes"].size(), 3u);
  EXPECT_EQ(value["clusters"][0]["notes"][2]["path"], (vault() / "c.md").string());
  // "# Plan" is six bytes long.
  EXPECT_EQ(value["clusters"][0]["notes"][0]["size"], 6);

  clear_zelko_connection();
  write_file(vault() / "c.md", "# Other");
  // An index cached by the first call could still hold the old title of c.md. Rebuilt, it leaves
  // only a.md and b.md under "plan".
  clear_index_cache();
  EXPECT_EQ(testing::call_command("find_duplicates", {{"root", vault().string()}}).value()
                ["clusters"][0]["notes"].size(), 2u);
}

TEST_F(SemanticSearchTest, server_clusters_are_answered_unchanged) {
  // A number in place of a list shows that the clusters value is passed on without a check of its
  // shape.
  testing::FakeHttpServer ok(
      testing::ScriptedReply(testing::http_reply(200, R"({"ok":true,"data":{"clusters":7}})")));
  set_zelko_connection({ok.port(), "t"});
  auto answer = testing::call_command("find_duplicates", {{"root", vault().string()}});
  EXPECT_EQ(answer.value(), json::parse(R"({"clusters":7})"));
}

TEST_F(SemanticSearchTest, home_index_asks_the_server_or_builds_locally) {
  {
    testing::FakeHttpServer ok(
        testing::ScriptedReply(testing::http_reply(200, R"({"ok":true,"data":{}})")));
    set_zelko_connection({ok.port(), "t"});
    auto answer = testing::call_command("start_home_index");
    EXPECT_EQ(answer.payload,
              R"({"started":true,"root":")" + home_.home().string() + R"(","zelko":true})");
    // The command may answer before its request reaches the server, so this polls for up to 200
    // times 10 ms, about two seconds.
    for (int i = 0; i < 200 && ok.requests().empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(ok.requests().size(), 1u);
    EXPECT_NE(ok.requests()[0].find("POST /build_index "), std::string::npos);
    EXPECT_NE(ok.requests()[0].find(R"({"force":true,"root":")" + home_.home().string()),
              std::string::npos);
  }
  clear_zelko_connection();
  EXPECT_EQ(testing::call_command("start_home_index").value()["zelko"], false);
  bool cached = false;
  // The local build also goes on after the answer. The cache lock is held only for the one
  // statement that looks, so the builder can take it between two polls.
  for (int i = 0; i < 200 && !cached; ++i) {
    cached = lock_notes_index_cache()->entries.contains(home_.home().string());
    if (!cached) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(cached);
}

}  // namespace
}  // namespace tavro
