// about_me.json through `about_me_set`, `about_me_get` and concurrent edits:
// what is stored, what the answer shows, and what a file keeps that the
// program does not know.
#include <fstream>
#include <thread>
#include <vector>

#include "entities/about_me_store.h"
#include "route_recorder.h"
#include "stores/data_folder.h"
#include "stores/json_store.h"
#include "support/call_harness.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::EntityCommands;
using testing::ok_reply;

// Dereferences the result of the read without a check, so call it only when the file is known to
// exist.
json stored() { return *read_json_file(data_file_path("about_me.json")); }

// Creates the folder first, since no command may have done so yet. The temporary stream closes at
// the end of its statement, so the text is on disk before the next command reads it.
void write_raw(const std::string& text) {
  std::filesystem::create_directories(data_file_path("about_me.json").parent_path());
  std::ofstream(data_file_path("about_me.json")) << text;
}

// Returns a pointer into answer, or null when the key is not shown. The pointer must not be used
// after answer is reassigned, so tests look the entry up again after a new call.
const json* entry(const json& answer, const std::string& key) {
  for (const json& f : answer["facts"])
    if (f["key"] == key) return &f;
  return nullptr;
}

TEST_F(EntityCommands, with_nothing_stored_and_no_server_every_field_is_missing_in_table_order) {
  json answer = call_command("about_me_get").value();
  ASSERT_EQ(answer["facts"].size(), 11u);
  std::vector<std::string> keys;
  for (const json& f : answer["facts"]) {
    keys.push_back(f["key"]);
    EXPECT_EQ(f["status"], "missing");
    EXPECT_EQ(f["value"], nullptr);
    EXPECT_EQ(f["source"], nullptr);
    EXPECT_EQ(f["candidates"], json::array());
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"preferred_name", "work_email", "personal_email", "company", "role_title",
                                            "calendar_link", "timezone", "phone", "address", "default_signature",
                                            "bio"}));
  // Index 6 is the time zone, as in the key order above.
  EXPECT_EQ(answer["facts"][6]["prompt"], "Which time zone should Tavro save for scheduling and calendar workflows?");
  EXPECT_EQ(answer["suggestions"], json::array());
  // Reading alone must not create the file.
  EXPECT_FALSE(std::filesystem::exists(data_file_path("about_me.json")));
}

TEST_F(EntityCommands, a_set_fact_is_trimmed_labelled_and_answered_in_place_of_the_found_values) {
  serve(ok_reply({{"memories", {{{"text", "I work in GMT-5, sometimes Europe/Paris"}, {"sourceTitle", "Travel"}}}}}));
  // A lower bound for updatedAt, taken before the command runs.
  int64_t before = now_ms();
  json answer = call_command("about_me_set", {{"args", {{"key", " timezone "}, {"value", "  Europe/Paris "}}}}).value();
  json file = stored();
  const json& fact = file["facts"][0];
  EXPECT_EQ(fact["key"], "timezone");
  EXPECT_EQ(fact["value"], "Europe/Paris");
  EXPECT_EQ(fact["label"], "Time zone");
  EXPECT_EQ(fact["section"], "Scheduling");
  EXPECT_EQ(fact["source"], "user");
  EXPECT_EQ(fact["status"], "confirmed");
  EXPECT_GE(fact["updatedAt"].get<int64_t>(), before);
  const json* shown = entry(answer, "timezone");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ((*shown)["value"], "Europe/Paris");
  EXPECT_FALSE(shown->contains("candidates"));
  EXPECT_EQ((*shown)["prompt"], "Which time zone should Tavro save for scheduling and calendar workflows?");
  // Both zones found in the memory are still suggested, including the one that is now stored.
  EXPECT_EQ(answer["suggestions"].size(), 2u);
  // Two zones found and none stored: the first stands, both are offered.
  call_command("about_me_set", {{"args", {{"key", "timezone"}}}});
  // The set without a value removed the stored fact, so the found values decide again: GMT-5 comes
  // first in the text and two different zones make the status conflicting.
  answer = call_command("about_me_get").value();
  EXPECT_EQ((*entry(answer, "timezone"))["status"], "conflicting");
  EXPECT_EQ((*entry(answer, "timezone"))["value"], "GMT-5");
  EXPECT_EQ((*entry(answer, "timezone"))["source"], "Travel");
  EXPECT_EQ(stored()["facts"], json::array());
}

TEST_F(EntityCommands, custom_facts_follow_the_fields_and_unknown_keys_stay_in_the_file_unshown) {
  // Mixes what a file might hold: an unknown key, a bare "custom:" prefix, a repeated field,
  // entries that are no objects, a dismissed value of the wrong type and an unknown top-level key.
  write_raw(R"({"facts":[{"key":"nickname","value":"Ada"},{"key":"custom:","value":"bare"},
               {"key":"company","value":"First"},{"key":"company","value":"Second"},"odd",7],
               "dismissed":{"not":"a list"},"theme":"dark"})");
  call_command("about_me_set", {{"args", {{"key", "custom:pets"}, {"value", "cats"}, {"label", ""}}}});
  json file = stored();
  EXPECT_EQ(file["theme"], "dark");
  // A dismissed value that is not a list is replaced by an empty one when the document is written,
  // while the unknown theme key survives.
  EXPECT_EQ(file["dismissed"], json::array());
  // The six entries of the raw file plus the new one. Setting custom:pets leaves the odd entries
  // and the repeated company alone.
  ASSERT_EQ(file["facts"].size(), 7u);
  EXPECT_EQ(file["facts"][4], "odd");
  // An explicitly empty label is stored as it is.
  EXPECT_EQ(file["facts"][6]["label"], "");
  EXPECT_EQ(file["facts"][6]["section"], "Other");

  json answer = call_command("about_me_get").value();
  // The 11 fields and the two custom facts; nickname is neither, so it stays in the file but is
  // not shown. Of the two company facts the first is shown.
  ASSERT_EQ(answer["facts"].size(), 13u);
  EXPECT_EQ(answer["facts"][3]["value"], "First");
  EXPECT_EQ(answer["facts"][11]["key"], "custom:");
  EXPECT_EQ(answer["facts"][12]["key"], "custom:pets");
  EXPECT_EQ(entry(answer, "nickname"), nullptr);

  // A set for a key removes every fact of it and appends the new one last.
  call_command("about_me_set", {{"args", {{"key", "company"}, {"value", "Third"}, {"source", "onboarding"}}}});
  file = stored();
  // Seven entries less the two company facts plus the new one make six, with the new one at index
  // 5.
  ASSERT_EQ(file["facts"].size(), 6u);
  EXPECT_EQ(file["facts"][5]["value"], "Third");
  EXPECT_EQ(file["facts"][5]["source"], "onboarding");
}

TEST_F(EntityCommands, a_blank_key_writes_nothing_and_a_blank_value_writes_the_default_document) {
  // The key is trimmed before it is tested, so a space and a tab count as blank and the command
  // stops before any write.
  call_command("about_me_set", {{"args", {{"key", " \t"}, {"value", "x"}}}});
  EXPECT_FALSE(std::filesystem::exists(data_file_path("about_me.json")));
  call_command("about_me_set", {{"args", {{"key", "phone"}, {"value", "  "}}}});
  EXPECT_EQ(stored(), (json{{"dismissed", json::array()}, {"facts", json::array()}}));
}

TEST_F(EntityCommands, a_file_that_is_not_a_document_is_kept_aside_before_the_first_write) {
  // Valid JSON, but an array where the store needs an object.
  write_raw("[1, 2]");
  json answer = call_command("about_me_set", {{"args", {{"key", "phone"}, {"value", "555"}}}}).value();
  EXPECT_EQ((*entry(answer, "phone"))["value"], "555");
  int kept = 0;
  // The copy gets a suffix after "invalid-" that the test does not know, so it searches the folder
  // by prefix. Exactly one copy may exist, with the old content intact.
  for (const auto& e : std::filesystem::directory_iterator(data_file_path("about_me.json").parent_path()))
    if (e.path().filename().string().starts_with("about_me.json.invalid-")) {
      ++kept;
      EXPECT_EQ(*read_json_file(e.path()), json::parse("[1,2]"));
    }
  EXPECT_EQ(kept, 1);
  // A file holding only null must not block the next write either.
  write_raw("null");
  call_command("about_me_set", {{"args", {{"key", "bio"}, {"value", "Hi"}}}});
  EXPECT_EQ(stored()["facts"][0]["key"], "bio");
}

TEST_F(EntityCommands, edits_made_at_the_same_time_all_land) {
  std::vector<std::thread> writers;
  // Eight even threads set a fact and eight odd ones append a dismissal, through two different
  // entry points to the same file. If either read the document and wrote it back without excluding
  // the other, some entries would be lost and a count below would fall short of 8.
  for (int i = 0; i < 16; ++i) {
    writers.emplace_back([i] {
      if (i % 2 == 0) {
        // Each thread uses its own key, because a set removes earlier facts of the same key. The
        // three empty optionals leave the remaining fields unset.
        set_about_me_fact({"custom:k" + std::to_string(i), "v", std::nullopt, std::nullopt, std::nullopt});
      } else {
        edit_about_me([i](json& document) {
          document["dismissed"].push_back({{"key", "timezone"}, {"value", std::to_string(i)}});
        });
      }
    });
  }
  // All writers must finish before the file is read, and destroying a thread that has not been
  // joined would end the program.
  for (auto& w : writers) w.join();
  json file = stored();
  EXPECT_EQ(file["facts"].size(), 8u);
  EXPECT_EQ(file["dismissed"].size(), 8u);
}

}  // namespace
}  // namespace tavro
