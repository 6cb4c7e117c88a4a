#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "brain/json_store.h"
#include "support/temp_home.h"

namespace tavro {
namespace {

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(JsonStore, unreadable_files_read_as_the_default) {
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""}, {"opening brace", "{"}, {"not UTF-8", "\"\xff\""}, {"trailing text", "{} x"}};
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    testing::TempHome temp;
    std::filesystem::create_directories(temp.home() / ".tavro");
    std::ofstream(temp.home() / ".tavro" / "packs.json", std::ios::binary) << text;
    EXPECT_EQ(read_json_or_default("packs.json", json{{"d", 1}}), json({{"d", 1}}));
  }
  testing::TempHome temp;
  EXPECT_EQ(read_json_or_default("missing.json", json::array()), json::array());
  std::ofstream(temp.home() / ".tavro" / "arr.json") << " [1, 2] ";
  EXPECT_EQ(read_json_or_default("arr.json", json::object()), json({1, 2}));
}

TEST(JsonStore, writes_the_exact_pretty_bytes) {
  testing::TempHome temp;
  json value;
  value["b"] = json{{"z", json::array()}, {"y", json::object()}};
  value["a"] = json{1, "é"};
  ASSERT_EQ(write_json_pretty("agents.json", value), "");
  EXPECT_EQ(read_all(temp.home() / ".tavro" / "agents.json"),
            "{\n  \"a\": [\n    1,\n    \"é\"\n  ],\n  \"b\": {\n    \"y\": {},\n    \"z\": []\n  }\n}");
  EXPECT_EQ(read_json_or_default("agents.json", nullptr), value);
}

TEST(JsonStore, an_unparsable_file_is_kept_before_it_is_replaced) {
  testing::TempHome temp;
  std::filesystem::create_directories(temp.home() / ".tavro");
  std::ofstream(temp.home() / ".tavro" / "mcp.json") << "{ hand edited";
  ASSERT_EQ(write_json_pretty("mcp.json", json::object()), "");
  int kept = 0;
  for (auto& entry : std::filesystem::directory_iterator(temp.home() / ".tavro")) {
    std::string name = entry.path().filename();
    if (name.rfind("mcp.json.invalid-", 0) == 0) {
      ++kept;
      EXPECT_EQ(read_all(entry.path()), "{ hand edited");
    }
  }
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(read_all(temp.home() / ".tavro" / "mcp.json"), "{}");
}

}  // namespace
}  // namespace tavro
