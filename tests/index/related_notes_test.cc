#include <filesystem>

#include <gtest/gtest.h>

#include "index/index_cache.h"
#include "support/call_harness.h"
#include "support/files.h"
#include "support/temp_home.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;
using testing::write_file;

class RelatedNotesTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_index_cache(); }
  void TearDown() override { clear_index_cache(); }
  fs::path vault() const { return home_.home() / "vault"; }
  testing::Answer related(const fs::path& note) {
    return testing::call_command("related_notes",
                                 {{"root", vault().string()}, {"path", note.string()}});
  }
  testing::TempHome home_;
};

TEST_F(RelatedNotesTest, reasons_scores_order_and_the_cap_of_eight) {
  write_file(vault() / "target.md", "---\ntags: [a, b]\n---\nSee [[linked]].");
  write_file(vault() / "linked.md", "plain");
  write_file(vault() / "both.md", "---\ntags: [b, a]\n---\nabout [[Target]]");
  write_file(vault() / "cased.md", "---\ntags: [A]\n---\n");
  write_file(vault() / "backer.md", "[[target.md]]");
  for (int i = 0; i < 8; ++i)
    write_file(vault() / ("t" + std::to_string(i) + ".md"), "---\ntags: [a]\n---\n");
  auto answer = related(vault() / "target.md");
  ASSERT_TRUE(answer.resolved) << answer.payload;
  ordered_json value = ordered_json::parse(answer.payload);

  struct Row {
    std::string title;
    double score;
    std::string reason;
  };
  std::vector<Row> expected = {
      {"both", 7, "shares #b \u00b7 mentions this note"},
      {"backer", 3, "mentions this note"},
      {"linked", 3, "you link to it"},
      {"t0", 2, "shares #a"}, {"t1", 2, "shares #a"}, {"t2", 2, "shares #a"},
      {"t3", 2, "shares #a"}, {"t4", 2, "shares #a"},
  };
  ASSERT_EQ(value["related"].size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(value["related"][i]["title"], expected[i].title);
    EXPECT_EQ(value["related"][i]["score"], expected[i].score);
    EXPECT_EQ(value["related"][i]["reason"], expected[i].reason);
  }
  EXPECT_EQ(value["base"], (vault() / "target.md").string());
  EXPECT_EQ(value["semantic"], false);
  ASSERT_EQ(value["backlinks"].size(), 2u);
  EXPECT_EQ(value["backlinks"][0]["title"], "backer");
  std::vector<std::string> keys;
  for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"base", "backlinks", "related", "semantic"}));
}

TEST_F(RelatedNotesTest, rejects_notes_outside_the_index_and_the_scope) {
  write_file(vault() / "a.md", "alone");
  write_file(home_.home() / "elsewhere.md", "");
  auto alone = related(vault() / "a.md");
  ASSERT_TRUE(alone.resolved);
  EXPECT_EQ(json::parse(alone.payload)["related"], json::array());
  EXPECT_EQ(related(home_.home() / "elsewhere.md").payload, "Note not in index.");
  auto outside = related(home_.outside() / "x.md");
  EXPECT_FALSE(outside.resolved);
  EXPECT_EQ(outside.payload, "Path is outside your home folder and your memory locations.");
}

}  // namespace
}  // namespace tavro
