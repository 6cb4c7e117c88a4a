#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "lib/atomic_file.h"
#include "support/files.h"
#include "support/temp_home.h"

namespace tavro {
namespace {

using testing::read_file;

TEST(AtomicWrite, replaces_the_content_keeps_the_mode_and_leaves_no_temporary) {
  testing::TempHome temp;
  auto file = temp.home() / "note.md";
  ASSERT_EQ(write_file_atomic(file, "first"), "");
  ::chmod(file.c_str(), 0640);
  ASSERT_EQ(write_file_atomic(file, "second"), "");
  EXPECT_EQ(read_file(file), "second");
  struct stat info;
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(temp.home())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(AtomicWrite, a_new_file_follows_the_umask) {
  testing::TempHome temp;
  mode_t before = ::umask(077);
  std::string error = write_file_atomic(temp.home() / "private.md", "x");
  ::umask(before);
  ASSERT_EQ(error, "");
  struct stat info;
  ASSERT_EQ(::stat((temp.home() / "private.md").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicWrite, a_missing_folder_reports_os_error_2) {
  testing::TempHome temp;
  auto text = write_file_atomic(temp.home() / "no-such-folder" / "x.json", "{}");
  EXPECT_NE(text.find("(os error 2)"), std::string::npos) << text;
}

TEST(InvalidCopy, keeps_the_unreadable_file_beside_itself) {
  testing::TempHome temp;
  auto file = temp.home() / "ignore.json";
  EXPECT_EQ(keep_invalid_copy(file, 5), std::filesystem::path()) << "nothing to keep";
  std::ofstream(file) << "{ not json";
  auto copy = keep_invalid_copy(file, 1700000000000);
  EXPECT_EQ(copy, temp.home() / "ignore.json.invalid-1700000000000");
  EXPECT_EQ(read_file(copy), "{ not json");
}

TEST(PathLock, one_mutex_per_file) {
  EXPECT_EQ(&path_lock("/tmp/a/../b.json"), &path_lock("/tmp/b.json"));
  EXPECT_NE(&path_lock("/tmp/b.json"), &path_lock("/tmp/c.json"));
}

}  // namespace
}  // namespace tavro
