#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "ignore/ignore_edits.h"
#include "ignore/ignore_store.h"
#include "support/call_harness.h"
#include "support/files.h"
#include "support/temp_home.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

class IgnoreEditsTest : public ::testing::Test {
 protected:
  fs::path file() const { return home_.home() / ".tavro" / "ignore.json"; }
  json call(const std::string& name, json args) {
    auto answer = testing::call_command(name, std::move(args));
    EXPECT_TRUE(answer.resolved) << answer.payload;
    return answer.value();
  }
  testing::TempHome home_;
};

TEST_F(IgnoreEditsTest, commands_edit_the_lists) {
  json empty = {{"aiSuggested", json::array()}, {"files", json::array()},
                {"folders", json::array()}, {"globs", json::array()}};
  EXPECT_EQ(call("get_ignore", json::object()), empty);
  EXPECT_FALSE(fs::exists(file()));

  call("add_ignore", {{"path", "/h/a"}});
  call("add_ignore", {{"path", "/h/a"}, {"kind", "file"}, {"ai", true}});
  call("add_ignore", {{"path", "/h/a"}, {"kind", nullptr}, {"ai", true}});
  json view = call("add_ignore", {{"path", "/h/g"}, {"kind", "glob"}});
  EXPECT_EQ(view["folders"], json({"/h/a", "/h/g"}));
  EXPECT_EQ(view["files"], json({"/h/a"}));
  EXPECT_EQ(view["aiSuggested"], json({"/h/a"}));
  EXPECT_EQ(view["globs"], json::array());

  view = call("remove_ignore", {{"path", "/h/a"}});
  EXPECT_EQ(view["folders"], json({"/h/g"}));
  EXPECT_EQ(view["files"], json::array());
  EXPECT_EQ(view["aiSuggested"], json::array());
  EXPECT_EQ(read_file(file()),
            "{\n  \"aiSuggested\": [],\n  \"files\": [],\n  \"folders\": [\n    \"/h/g\"\n  ],\n"
            "  \"globs\": []\n}");
}

TEST_F(IgnoreEditsTest, removal_is_exact_and_leaves_globs) {
  fs::create_directories(file().parent_path());
  std::ofstream(file()) << R"({"folders":["/h/A","/h/a"],"globs":["*.tmp"],"other":1})";
  json view = call("remove_ignore", {{"path", "/h/a"}});
  EXPECT_EQ(view["folders"], json({"/h/A"}));
  call("remove_ignore", {{"path", "*.tmp"}});
  EXPECT_EQ(load_ignore_rules().globs, std::vector<std::string>{"*.tmp"});
  EXPECT_EQ(read_file(file()).find("other"), std::string::npos);
}

TEST_F(IgnoreEditsTest, concurrent_edits_lose_nothing) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 40; ++i)
    threads.emplace_back([i] { add_to_ignore_lists("/h/" + std::to_string(i), "file", false); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(load_ignore_rules().files.size(), 40u);
}

}  // namespace
}  // namespace tavro
