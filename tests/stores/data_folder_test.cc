#include <cstdlib>

#include <gtest/gtest.h>

#include "stores/data_folder.h"
#include "support/temp_home.h"

namespace tavro {
namespace {

TEST(DataFolder, store_rule_creates_tavro_in_home_and_ignores_the_override) {
  testing::TempHome temp;
  ::setenv("TAVRO_HOME", (temp.home() / "elsewhere").c_str(), 1);
  EXPECT_EQ(data_file_path("bookmarks.json"), temp.home() / ".tavro" / "bookmarks.json");
  EXPECT_TRUE(std::filesystem::is_directory(temp.home() / ".tavro"));
  EXPECT_EQ(data_dir(), temp.home() / "elsewhere");
  EXPECT_FALSE(std::filesystem::exists(temp.home() / "elsewhere")) << "the override creates nothing";
}

TEST(DataFolder, a_new_data_folder_is_the_users_alone) {
  testing::TempHome temp;
  data_file_path("bookmarks.json");
  auto mode = std::filesystem::status(temp.home() / ".tavro").permissions();
  EXPECT_EQ(mode, std::filesystem::perms::owner_all);
}

TEST(DataFolder, override_rule_takes_an_empty_value_unchanged) {
  testing::TempHome temp;
  EXPECT_EQ(data_dir(), temp.home() / ".tavro");
  ::setenv("TAVRO_HOME", "", 1);
  EXPECT_EQ(data_dir(), std::filesystem::path());
}

TEST(DataFolder, home_comes_from_the_environment_first) {
  testing::TempHome temp;
  EXPECT_EQ(home_dir(), temp.home());
  ::unsetenv("HOME");
  // The password database still names a home folder for the test user.
  auto from_database = home_dir();
  ASSERT_TRUE(from_database.has_value());
  ::setenv("HOME", "relative/home", 1);
  EXPECT_EQ(home_dir(), from_database) << "a relative HOME names no folder";
}

}  // namespace
}  // namespace tavro
