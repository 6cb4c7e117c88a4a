// The pack view made from the Zelko server's pack record: forks and their
// options, locked memories, added counts and the file summary, for records
// that leave members out or give them odd types.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packs/pack_view.h"

namespace tavro {
namespace {

json fork_with(json options, json chosen) {
  json fork = {{"id", "f1"}, {"question", "Which way?"}, {"options", std::move(options)}};
  if (!chosen.is_null()) fork["chosen"] = std::move(chosen);
  return json::array({fork});
}

TEST(PackView, fork_view_follows_the_first_fork_and_its_first_two_options) {
  const json labelled = {{"id", "o1"}, {"label", "Mornings"}};
  const json unlabelled = {{"id", "o2"}};
  struct Case {
    const char* name;
    json forks;
    json expected;
  };
  const std::vector<Case> cases = {
      // Without a fork nothing is unlocked, whatever the memories say.
      {"no forks", nullptr, {{"q", ""}, {"a", ""}, {"b", ""}, {"unlocks", 0}, {"answered", nullptr}}},
      {"an empty fork list", json::array(),
       {{"q", ""}, {"a", ""}, {"b", ""}, {"unlocks", 0}, {"answered", nullptr}}},
      {"a label-less second option picked", fork_with({labelled, unlabelled}, "o2"),
       {{"q", "Which way?"}, {"a", "Mornings"}, {"b", nullptr}, {"aid", "o1"}, {"bid", "o2"},
        {"fid", "f1"}, {"unlocks", 2}, {"answered", "b"}}},
      {"the first option picked", fork_with({labelled, unlabelled}, "o1"),
       {{"q", "Which way?"}, {"a", "Mornings"}, {"b", nullptr}, {"aid", "o1"}, {"bid", "o2"},
        {"fid", "f1"}, {"unlocks", 2}, {"answered", "a"}}},
      {"one option and a pick that matches nothing", fork_with({labelled}, "zz"),
       {{"q", "Which way?"}, {"a", "Mornings"}, {"b", "Option B"}, {"aid", "o1"}, {"bid", nullptr},
        {"fid", "f1"}, {"unlocks", 2}, {"answered", nullptr}}},
      {"no options", fork_with(json::array(), "o1"),
       {{"q", "Which way?"}, {"a", "Option A"}, {"b", "Option B"}, {"aid", nullptr}, {"bid", nullptr},
        {"fid", "f1"}, {"unlocks", 2}, {"answered", nullptr}}},
      {"a numeric chosen equal to a numeric id", fork_with({{{"id", 5}, {"label", "Five"}}, unlabelled}, 5),
       {{"q", "Which way?"}, {"a", "Five"}, {"b", nullptr}, {"aid", 5}, {"bid", "o2"}, {"fid", "f1"},
        {"unlocks", 2}, {"answered", nullptr}}},
  };
  // Two of the three memories are tied to an option, the locked one among them.
  const json memories = {{{"id", "m1"}, {"fork", "o1"}, {"locked", true}},
                         {{"id", "m2"}, {"fork", "o2"}},
                         {{"id", "m3"}, {"fork", 7}}};
  for (const Case& c : cases) {
    json pack = {{"id", "p"}, {"memories", memories}};
    if (!c.forks.is_null()) pack["forks"] = c.forks;
    EXPECT_EQ(build_pack_view(pack)["fork"], c.expected) << c.name;
  }
}

TEST(PackView, locked_memories_are_left_out_and_only_a_true_added_counts) {
  json pack = {{"id", "p"},
               {"name", "Deep work"},
               {"attribution", "Library"},
               {"description", "Focus"},
               {"niches", {"focus"}},
               {"memories",
                {{{"id", "m1"}, {"kind", "fact"}, {"fact", "One"}, {"entities", {"A"}}, {"added", true}},
                 {{"id", "m2"}, {"fact", "Two"}, {"locked", true}, {"added", true}},
                 {{"id", "m3"}, {"fact", "Three"}, {"added", "yes"}, {"locked", "true"}},
                 {{"id", "m4"}, {"fact", "Four"}, {"added", nullptr}},
                 {{"id", "m5"}, {"fact", "Five"}}}}};
  json view = build_pack_view(pack);
  EXPECT_EQ(view["total"], 4);
  EXPECT_EQ(view["added"], 1);
  std::vector<json> added;
  for (const json& item : view["memories"]) added.push_back(item["added"]);
  EXPECT_EQ(added, (std::vector<json>{true, "yes", nullptr, false}));
  EXPECT_EQ(view["memories"][0], (json{{"id", "m1"}, {"kind", "fact"}, {"text", "One"}, {"entities", {"A"}},
                                       {"added", true}, {"file", nullptr}}));
  EXPECT_EQ(view["by"], "Library");
  EXPECT_EQ(view["desc"], "Focus");
}

TEST(PackView, the_file_summary_reads_the_first_file_and_counts_them_all) {
  struct Case {
    json files;
    int64_t count;
    json summary;
  };
  const std::vector<Case> cases = {
      {nullptr, 0, {{"name", ""}, {"installed", false}}},
      {"one", 0, {{"name", ""}, {"installed", false}}},
      {{{{"id", "f"}, {"title", "Review"}, {"installedPath", nullptr}}, {{"id", "g"}}},
       2,
       {{"id", "f"}, {"name", "Review"}, {"installed", false}, {"where", nullptr}}},
      {{{{"id", "f"}, {"title", "Review"}, {"installedPath", "/home/u/Review.md"}}},
       1,
       {{"id", "f"}, {"name", "Review"}, {"installed", true}, {"where", "/home/u/Review.md"}}},
  };
  for (const Case& c : cases) {
    json pack = {{"id", "p"}};
    if (!c.files.is_null()) pack["files"] = c.files;
    json view = build_pack_view(pack);
    EXPECT_EQ(view["files"], c.count) << c.files.dump();
    EXPECT_EQ(view["file"], c.summary) << c.files.dump();
  }
}

TEST(PackView, a_record_that_is_no_object_gives_the_empty_view) {
  json view = build_pack_view(nullptr);
  EXPECT_EQ(view, (json{{"id", nullptr}, {"name", nullptr}, {"by", nullptr}, {"desc", nullptr},
                        {"niches", nullptr}, {"total", 0}, {"added", 0},
                        {"fork", {{"q", ""}, {"a", ""}, {"b", ""}, {"unlocks", 0}, {"answered", nullptr}}},
                        {"memories", json::array()}, {"files", 0},
                        {"file", {{"name", ""}, {"installed", false}}}}));
}

}  // namespace
}  // namespace tavro
