#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "ignore/ignore_verdict.h"
#include "index/index_cache.h"
#include "support/call_harness.h"
#include "support/files.h"
#include "support/temp_home.h"
#include "support/source_paths.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;
using testing::write_file;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

void set_mtime(const fs::path& path, time_t seconds, long nanoseconds) {
  struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class NotesIndexCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_index_cache();
    lock_ignore_verdict_cache()->verdicts.clear();
    lock_notes_index_cache()->now = [this] { return now_; };
    fs::create_directories(vault());
  }
  void TearDown() override {
    lock_notes_index_cache()->now = Clock::now;
    lock_ignore_verdict_cache()->now = Clock::now;
    clear_index_cache();
  }
  fs::path vault() const { return home_.home() / "vault"; }
  std::shared_ptr<const NotesIndex> index(bool force = false) {
    IndexResult result = get_or_build_index(vault().string(), force);
    EXPECT_TRUE(result) << result.error;
    return result.index;
  }

  testing::TempHome home_;
  Clock::time_point now_ = Clock::now();
};

TEST_F(NotesIndexCacheTest, reuses_a_build_for_twenty_seconds) {
  write_file(vault() / "a.md", "");
  auto first = index();
  write_file(vault() / "b.md", "");
  now_ += milliseconds(5000);
  EXPECT_EQ(index(), first) << "5 s later the folders are not walked";
  now_ += milliseconds(14999);
  EXPECT_EQ(index(), first);
  now_ += milliseconds(1);
  auto rebuilt = index();
  EXPECT_NE(rebuilt, first) << "an entry exactly 20,000 ms old is rebuilt";
  EXPECT_EQ(rebuilt->count, 2u);
}

TEST_F(NotesIndexCacheTest, force_rebuilds_and_restarts_the_window) {
  auto first = index();
  now_ += milliseconds(1000);
  auto forced = index(true);
  EXPECT_NE(forced, first);
  now_ += milliseconds(19500);
  EXPECT_EQ(index(), forced);
}

TEST_F(NotesIndexCacheTest, two_forms_of_one_root_share_an_entry) {
  fs::create_directories(vault() / "sub");
  IndexResult plain = get_or_build_index(vault().string(), false);
  IndexResult other = get_or_build_index(vault().string() + "/./sub/..//", false);
  ASSERT_TRUE(other) << other.error;
  EXPECT_EQ(other.key, plain.key);
  EXPECT_EQ(other.index, plain.index);
}

TEST_F(NotesIndexCacheTest, clear_makes_every_root_rebuild) {
  auto first = index();
  clear_index_cache();
  EXPECT_NE(index(), first);
}

TEST_F(NotesIndexCacheTest, a_build_that_overlapped_a_clear_is_answered_but_not_kept) {
  fs::create_directories(vault() / "sub");
  // The walk asks the verdict clock while it judges "sub": clear from there,
  // in the middle of the build. A clear that waited for the build would
  // never return.
  bool cleared = false;
  lock_ignore_verdict_cache()->now = [&] {
    if (!cleared) {
      cleared = true;
      clear_index_cache();
    }
    return Clock::now();
  };
  auto during = index();
  ASSERT_TRUE(cleared);
  ASSERT_NE(during, nullptr);
  EXPECT_NE(index(), during) << "the next request builds again";
}

TEST_F(NotesIndexCacheTest, refuses_roots_outside_the_allowed_places) {
  EXPECT_EQ(get_or_build_index(home_.outside().string(), false).error,
            "Path is outside your home folder and your memory locations.");
  EXPECT_EQ(get_or_build_index("", false).error, "path required");
  EXPECT_TRUE(lock_notes_index_cache()->entries.empty());

  auto answer = testing::call_command("build_index", {{"root", home_.outside().string()}});
  EXPECT_FALSE(answer.resolved);
  EXPECT_EQ(answer.payload, "Path is outside your home folder and your memory locations.");
  answer = testing::call_command("build_index", {{"root", ""}});
  EXPECT_FALSE(answer.resolved);
  EXPECT_EQ(answer.payload, "path required");
}

std::string expected_record(const fs::path& vault) {
  std::string v = vault.string();
  return R"({"root":")" + v + R"(","count":2,"capped":false,"files":[)" +
         R"({"path":")" + v + R"(/Idea.md","base":"Idea","name":"Idea.md","title":"Idea",)" +
         R"("dir":")" + v + R"(","rel":"Idea.md","tags":["b","a"],"size":6,"mtime":1700000000500.0},)" +
         R"({"path":")" + v + R"(/plan.md","base":"plan","name":"plan.md","title":"Plan",)" +
         R"("dir":")" + v + R"(","rel":"plan.md","tags":["a"],"size":26,"mtime":0.0}],)" +
         R"("tags":[{"tag":"a","count":2},{"tag":"b","count":1}],)" +
         R"("backlinks":{")" + v + R"(/Idea.md":[{"path":")" + v +
         R"(/plan.md","title":"Plan","base":"plan"}]}})";
}

void write_small_vault(const fs::path& vault) {
  write_file(vault / "Idea.md", "#b #a\n");
  write_file(vault / "plan.md", "# Plan\n[[Idea]] #a `#code`");
  set_mtime(vault / "Idea.md", 1700000000, 500000000);
  set_mtime(vault / "plan.md", -5, 0);
}

TEST_F(NotesIndexCacheTest, build_index_answers_the_ordered_record_off_the_calling_thread) {
  write_small_vault(vault());
  testing::PendingCall pending("build_index", {{"root", vault().string()}, {"force", nullptr}});
  std::thread::id answered_on;
  auto promise = pending.promise;
  pending.call.reply = std::make_shared<Reply>([&answered_on, promise](bool ok, std::string text) {
    answered_on = std::this_thread::get_id();
    promise->set_value({ok, std::move(text)});
  });
  auto future = promise->get_future();
  ASSERT_TRUE(invoke_dispatch(std::move(pending.call)));
  auto answer = testing::wait_answer(future);
  ASSERT_TRUE(answer && answer->resolved) << (answer ? answer->payload : "no answer");
  EXPECT_EQ(answer->payload, expected_record(vault()));
  EXPECT_NE(answered_on, std::this_thread::get_id()) << "the build ran on the command pool";
}

TEST_F(NotesIndexCacheTest, build_index_of_a_root_without_notes_is_empty) {
  auto answer = testing::call_command("build_index", {{"root", vault().string()}, {"force", true}});
  ASSERT_TRUE(answer.resolved) << answer.payload;
  EXPECT_EQ(answer.payload, R"({"root":")" + vault().string() +
                                R"(","count":0,"capped":false,"files":[],"tags":[],"backlinks":{}})");
}

TEST_F(NotesIndexCacheTest, tavro_cli_prints_the_ordered_record) {
  write_small_vault(vault());
  std::string command = std::string(tavro::test::kBinaryDir) + "/tavro-cli build_index '" +
                        json{{"root", vault().string()}}.dump() + "'";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string printed;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) printed.append(buffer, n);
  EXPECT_EQ(::pclose(out), 0);
  EXPECT_EQ(printed, expected_record(vault()) + "\n");
}

}  // namespace
}  // namespace tavro
