#include <gtest/gtest.h>

#include "ignore/ignore_verdict.h"
#include "ignore/skip_rules.h"
#include "support/temp_home.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

TEST(IsMarkdownName, takes_three_endings_in_any_letter_case) {
  const std::pair<const char*, bool> cases[] = {
      {"plan.md", true},     {"Plan.MD", true},      {"a.markdown", true},
      {"x.MDX", true},       {".md", true},          {"notes.md.bak", false},
      {"x.mdown", false},    {"md", false},          {"ÉTÉ.MD", true},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(is_markdown_name(name), expected) << name;
}

TEST(GlobMatch, matches_bytes_with_star_and_question_mark) {
  struct Case {
    const char* pattern;
    const char* name;
    bool expected;
  };
  const Case cases[] = {
      {"*.tmp.md", "notes.tmp.md", true},  // names arrive lower-cased
      {"*.TMP.md", "notes.tmp.md", true},
      {"temp?", "temps", true},
      {"temp?", "temp", false},
      {"*", "", true},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
      {"*a", "banana", true},
      {"[ab]", "a", false},
      {"[ab]", "[ab]", true},
      {"a\\b", "a\\b", true},
      {"?", "é", false},  // one byte of a two-byte letter
      {"??", "é", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(glob_match(c.pattern, c.name), c.expected) << c.pattern << " / " << c.name;
}

TEST(IsSkippedFolder, knows_the_fixed_folders_and_the_agent_exceptions) {
  testing::TempHome home;
  fs::path h = home.home();
  struct Case {
    fs::path path;
    bool expected;
  };
  const Case cases[] = {
      {h / "notes/Library", true},
      {h / "notes/library", false},
      {h / "notes/node_modules", true},
      {h / "notes/$Recycle.Bin", true},
      {h / "notes/.obsidian", true},
      {h / "notes/.trash", true},
      {h / ".claude", false},
      {h / ".codex", false},
      {h / ".claude/projects", true},
      {h / ".claude/Logs", true},
      {h / ".claude/skills", false},
      {h / ".claude/skills/x/cache", true},
      {h / ".codex/sessions", true},
      {h / ".claude/.hidden", true},
      {h / "notes/.claude", true},
      {h / "notes/projects", false},
      {h / "notes/" / "", false},
  };
  for (const auto& c : cases) {
    std::string name = c.path.filename().string();
    EXPECT_EQ(is_skipped_folder(c.path, name), c.expected) << c.path;
  }
}

TEST(ProjectFolderVerdict, excludes_software_kits_by_name) {
  const std::pair<const char*, bool> cases[] = {
      {"apache-maven-3.9.6", true}, {"tomcat9", true},       {"jdk-21", true},
      {"jdk1.8.0_202", true},       {"node-vault", true},    {"journal-2024.01", true},
      {"jdk", false},               {"v-1", false},          {"release-1.0-", false},
      {"notes", false},
  };
  // The folders do not exist, so only the name can exclude them.
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(project_folder_verdict(fs::path("/nonexistent") / name, name), expected) << name;
}

}  // namespace
}  // namespace tavro
