#include <filesystem>
#include <iterator>

#include <gtest/gtest.h>

#include "ignore/ignore_store.h"
#include "support/files.h"
#include "support/temp_home.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

std::vector<fs::path> invalid_copies(const fs::path& folder) {
  std::vector<fs::path> copies;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("ignore.json.invalid-"))
      copies.push_back(entry.path());
  return copies;
}

struct ReadCase {
  const char* what;
  std::string text;
  RawStore expected;
};

TEST(LoadIgnoreRules, reads_only_a_strict_store) {
  const RawStore some{{"/h/old"}, {"/h/a.md"}, {"*.tmp"}, {"/h/old"}};
  const std::string valid =
      R"({"folders":["/h/old"],"files":["/h/a.md"],"globs":["*.tmp"],"aiSuggested":["/h/old"]})";
  const ReadCase cases[] = {
      {"all four lists", valid, some},
      {"a byte-order mark before the object is tolerated", "\xEF\xBB\xBF" + valid, some},
      {"surrounding blanks, tabs and line ends", " \t\r\n" + valid + "\n\n", some},
      {"absent members are empty", R"({"files":["x"]})", {{}, {"x"}, {}, {}}},
      {"other members are skipped, whatever their value",
       R"({"files":["x"],"Folders":null,"extra":{"folders":null,"deep":[[1,{"a":[]}]]}})",
       {{}, {"x"}, {}, {}}},
      {"a null member discards every list", R"({"files":["x"],"folders":null})", {}},
      {"a non-string element", R"({"files":["x"],"globs":["a",1]})", {}},
      {"a nested array element", R"({"files":[["x"]]})", {}},
      {"an object for a list", R"({"files":{"x":1}})", {}},
      {"a member written twice", R"({"files":["x"],"files":["y"]})", {}},
      {"empty file", "", {}},
      {"only white space", " \n\t ", {}},
      {"text before the object", "x" + valid, {}},
      {"a second value after it", valid + "{}", {}},
      {"a whole-content string", R"("folders")", {}},
      {"a whole-content array", R"([["x"]])", {}},
      {"null", "null", {}},
      {"bytes that are not UTF-8", "{\"files\":[\"\xff\"]}", {}},
      {"a byte-order mark after white space", " \xEF\xBB\xBF" + valid, {}},
  };
  testing::TempHome home;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(ignore_file_path(), c.text);
    EXPECT_EQ(load_ignore_rules(), c.expected);
  }
}

TEST(LoadIgnoreRules, missing_file_reads_empty_and_stays_absent) {
  testing::TempHome home;
  EXPECT_EQ(load_ignore_rules(), RawStore{});
  EXPECT_FALSE(fs::exists(home.home() / ".tavro"));
}

TEST(IgnoreFilePath, stays_under_the_home_folder_whatever_TAVRO_HOME_says) {
  testing::TempHome home;
  ::setenv("TAVRO_HOME", (home.outside() / "data").c_str(), 1);
  EXPECT_EQ(ignore_file_path(), home.home() / ".tavro" / "ignore.json");
}

TEST(WriteIgnoreStore, writes_the_exact_layout) {
  testing::TempHome home;
  write_ignore_store({{"C:\\Notes\\old", "/h/\"q\""}, {"/h/é.md"}, {}, {"/h/tab\there"}});
  EXPECT_EQ(read_file(ignore_file_path()),
            "{\n"
            "  \"aiSuggested\": [\n"
            "    \"/h/tab\\there\"\n"
            "  ],\n"
            "  \"files\": [\n"
            "    \"/h/é.md\"\n"
            "  ],\n"
            "  \"folders\": [\n"
            "    \"C:\\\\Notes\\\\old\",\n"
            "    \"/h/\\\"q\\\"\"\n"
            "  ],\n"
            "  \"globs\": []\n"
            "}");
  EXPECT_EQ(load_ignore_rules(),
            (RawStore{{"C:\\Notes\\old", "/h/\"q\""}, {"/h/é.md"}, {}, {"/h/tab\there"}}));
}

TEST(WriteIgnoreStore, drops_members_of_other_names_on_write_back) {
  testing::TempHome home;
  write_file(ignore_file_path(), R"({"files":["x"],"note":"kept by hand"})");
  write_ignore_store(load_ignore_rules());
  EXPECT_EQ(read_file(ignore_file_path()),
            "{\n  \"aiSuggested\": [],\n  \"files\": [\n    \"x\"\n  ],\n  \"folders\": [],\n"
            "  \"globs\": []\n}");
  EXPECT_TRUE(invalid_copies(ignore_file_path().parent_path()).empty())
      << "a readable file needs no copy";
}

TEST(WriteIgnoreStore, keeps_an_unreadable_file_before_replacing_it) {
  testing::TempHome home;
  const std::string broken = R"({"folders": null, "files": ["/h/precious.md"]})";
  write_file(ignore_file_path(), broken);
  RawStore rules = load_ignore_rules();
  EXPECT_EQ(rules, RawStore{});
  rules.folders.push_back("/h/new");
  write_ignore_store(rules);

  auto copies = invalid_copies(ignore_file_path().parent_path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(read_file(copies[0]), broken);
  EXPECT_EQ(load_ignore_rules().folders, std::vector<std::string>{"/h/new"});
}

}  // namespace
}  // namespace tavro
