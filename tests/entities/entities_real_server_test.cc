// The entity commands end to end: memories built from a small vault by our
// own Zelko server, the entity graph built from them, then renamed and
// merged, and "About you" filled from the same memories, all through the
// native commands.
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/call_harness.h"
#include "support/files.h"
#include "support/real_server.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;
using testing::call_command;

class EntitiesRealServer : public testing::RealServerTest {
 protected:
  // `notes` must equal the number of notes in the vault, because the wait ends on that exact
  // count. The function returns void since ASSERT_EQ and FAIL leave it with a bare `return`; they
  // end this function, not the test that called it.
  void build_memories(const fs::path& vault, int notes) {
    // The vault is the memory's one chosen folder, as the user confirms it.
    testing::write_file(temp.home() / ".tavro" / "memory-scope.json",
                        json({{"confirmed", true}, {"folders", {vault.string()}}}).dump());
    ASSERT_EQ(call_command("build_memories", {{"root", vault.string()}}).value()["started"], true);
    json coverage;
    // The build goes on after the command has answered, so its progress is polled: 600 rounds with
    // 50 ms of sleep make 30 seconds of waiting, plus the time the calls take.
    for (int i = 0; i < 600; ++i) {
      coverage = call_command("build_coverage", {{"root", vault.string()}}).value();
      // Both halves are needed: an idle worker may not have begun yet, and a full count may be
      // reached while the worker is still in a last phase.
      if (coverage["worker"]["phase"] == "idle" && coverage["coverage"]["done"] == notes) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    FAIL() << coverage.dump();
  }

  // The pointer leads into `list`, so the list must be a variable that outlives it, and
  // reassigning that variable makes earlier pointers invalid. An absent name gives nullptr, which
  // the tests assert against before they dereference.
  static const json* named(const json& list, const std::string& name) {
    for (const json& e : list["entities"])
      if (e["displayName"] == name) return &e;
    return nullptr;
  }
};

TEST_F(EntitiesRealServer, a_build_links_renames_and_merges_the_entities_of_the_memories) {
  fs::path vault = temp.home() / "vault";
  testing::write_file(vault / "n1.md",
                      "---\npeople: [Ada Lovelace]\n---\n# Work\n\nAda Lovelace works at [[Analytical Engines]] on "
                      "the difference project.\n");
  testing::write_file(vault / "n2.md", "# Plans\n\n[[Ada]] met [[Charles Babbage]] to plan the engine budget.\n");
  testing::write_file(vault / "n3.md",
                      "---\npeople: [Charles Babbage]\n---\n# Tools\n\nCharles Babbage uses [[Analytical Engines]] "
                      "for every calculation now.\n");
  build_memories(vault, 3);

  json built = call_command("entities_build", {{"force", false}}).value();
  ASSERT_EQ(built["ok"], true) << built.dump();
  // The notes name Ada Lovelace, Analytical Engines, Ada and Charles Babbage. "Ada" still counts
  // as an entity of its own here; the merge below needs it.
  EXPECT_EQ(built["total"], 4);

  json list = call_command("entities_list", {{"status", ""}}).value();
  ASSERT_NE(named(list, "Ada Lovelace"), nullptr) << list.dump();
  EXPECT_EQ((*named(list, "Ada Lovelace"))["canonicalKey"], "ada-lovelace");
  json detail = call_command("entity_detail", {{"key", "analytical-engines"}}).value()["entity"];
  ASSERT_TRUE(detail.is_object());
  std::set<std::pair<std::string, std::string>> neighbours;
  for (const json& n : detail["neighbors"]) neighbours.insert(std::make_pair(n["displayName"].get<std::string>(), n["relation"].get<std::string>()));
  // A set of pairs, so the order in which the neighbours arrive does not matter.
  EXPECT_EQ(neighbours, (std::set<std::pair<std::string, std::string>>{{"Ada Lovelace", "works_at"},
                                                                       {"Charles Babbage", "uses"}}));

  json renamed = call_command("entity_rename", {{"key", "charles-babbage"}, {"name", "Charles B."}}).value();
  // A rename also changes the key: "Charles B." becomes `charles-b`, without the full stop, so
  // later calls must use the new key.
  EXPECT_EQ(renamed["canonicalKey"], "charles-b");
  list = call_command("entities_list", {{"status", ""}}).value();
  ASSERT_NE(named(list, "Charles B."), nullptr);
  EXPECT_EQ((*named(list, "Charles B."))["canonicalKey"], "charles-b");

  json suggestions = call_command("entity_merge_suggestions").value()["suggestions"];
  json pair;
  // `pair` stays null unless a suggestion would fold `ada` into another entity, and the assertion
  // after the loop then stops the test before the keys are read.
  for (const json& s : suggestions)
    if (s["loserKey"] == "ada") pair = s;
  ASSERT_TRUE(pair.is_object()) << suggestions.dump();
  json merged = call_command("entity_merge", {{"survivorKey", pair["survivorKey"]}, {"loserKey", pair["loserKey"]}}).value();
  EXPECT_EQ(merged["ok"], true) << merged.dump();
  list = call_command("entities_list", {{"q", "ada"}, {"status", ""}}).value();
  ASSERT_EQ(list["entities"].size(), 1u) << list.dump();
  json survivor = call_command("entity_detail", {{"key", list["entities"][0]["canonicalKey"]}}).value()["entity"];
  std::set<std::string> aliases;
  for (const json& a : survivor["aliases"]) aliases.insert(a["alias"].get<std::string>());
  EXPECT_EQ(aliases, (std::set<std::string>{"Ada", "Ada Lovelace"}));

  json pages = call_command("brain_pages_list").value();
  EXPECT_EQ(pages["ready"], true);
  json page = call_command("brain_page_read", {{"relPath", "INDEX.md"}}).value();
  EXPECT_EQ(page["ok"], true);
  EXPECT_EQ(call_command("brain_page_read", {{"relPath", "../zelko.db"}}).value()["ok"], false);
}

TEST_F(EntitiesRealServer, about_you_offers_what_the_memories_say_and_the_inbox_answer_is_kept) {
  fs::path vault = temp.home() / "vault";
  testing::write_file(vault / "me.md",
                      "# Me\n\nI work from Europe/Paris and people book me at https://calendly.com/ada/intro today.\n");
  build_memories(vault, 1);
  json about = call_command("about_me_get").value();
  // Facts are read by position: 6 is the time zone and 5 the calendly link, so a change in the
  // order of the fields breaks these lines. `suggested` marks a value found in the memories.
  EXPECT_EQ(about["facts"][6]["status"], "suggested") << about.dump();
  EXPECT_EQ(about["facts"][6]["value"], "Europe/Paris");
  EXPECT_EQ(about["facts"][5]["value"], "https://calendly.com/ada/intro");
  EXPECT_EQ(about["facts"][5]["source"], "Me");

  json inbox = call_command("inbox_list").value();
  bool asked = false;
  // The question is still put although a value was suggested: a suggestion does not count as an
  // answer.
  for (const json& q : inbox["questions"]) asked = asked || q["id"] == "aboutme:missing:timezone";
  EXPECT_TRUE(asked) << inbox.dump();
  inbox = call_command("inbox_resolve", {{"id", "aboutme:missing:timezone"}, {"action", "answer"}, {"answer", " UTC+1 "}})
              .value();
  for (const json& q : inbox["questions"]) EXPECT_NE(q["id"], "aboutme:missing:timezone");
  about = call_command("about_me_get").value();
  // The answer " UTC+1 " was stored without its outer spaces and now takes the place of the
  // suggested Europe/Paris.
  EXPECT_EQ(about["facts"][6]["value"], "UTC+1");
  EXPECT_EQ(about["facts"][6]["source"], "inbox");

  json saved = call_command("user_profile_set", {{"profile", {{"name", "Ada"}, {"employers", {"Engines"}}}}}).value();
  EXPECT_EQ(saved["name"], "Ada");
  EXPECT_EQ(call_command("user_profile_get").value()["employers"], (json{"Engines"}));
}

}  // namespace
}  // namespace tavro
