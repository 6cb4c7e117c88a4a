/*
 * Runs the Zelko supervision against small shell scripts in place of the real server and checks
 * starting, restarting, stopping and logging. A test writes its script with use_server, which also
 * points the environment at it, and must do so before the start. The script leaves its traces in
 * files, which the tests compare with the shared connection and the supervisor's restart count.
 * Much of this happens in the background, so tests poll for what should come and sleep a while to
 * show that nothing more does. The last two tests work without the fixture: one for path
 * resolution, one for the child's end with its program.
 */
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/temp_home.h"
#include "zelko/connection.h"
#include "zelko/paths.h"
#include "zelko/supervision.h"
#include "zelko/timings.h"
#include "support/source_paths.h"

namespace tavro {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::read_file;

std::vector<std::string> lines_of(const fs::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(read_file(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Polls every 5 ms, so the long default limit costs time only when the condition stays false.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(5ms);
  }
  // One last look, for a condition that came true during the final sleep.
  return condition();
}

// Gone, or a zombie that nobody has reaped yet.
bool process_gone(pid_t pid) {
  // Signal 0 delivers nothing and only asks whether the process can be signalled.
  if (::kill(pid, 0) != 0) return true;
  std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  // The program name stands in brackets and may itself contain spaces or brackets, so the search
  // is for the last one. In "123 (sh) Z 1" the state letter is two places after it. Text without a
  // bracket counts as not gone.
  size_t close = stat.rfind(')');
  return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'Z';
}

// Fake Zelko servers are shell scripts run as the "node" program. They note
// each start in $FAKE_DIR/starts and their pid in $FAKE_DIR/pids.
class Supervision : public ::testing::Test {
 protected:
  void SetUp() override {
    ZelkoTimings fast;
    fast.ready_wait = 2s;
    fast.watchdog_poll = 10ms;
    fast.restart_backoff_step = 2ms;
    // Timings are shared by the whole process. Fields not set above keep their defaults, and
    // TearDown puts all of them back.
    set_zelko_timings(fast);
    clear_zelko_connection();
    fake_dir_ = home_.home() / "fake";
    fs::create_directories(fake_dir_);
    ::setenv("FAKE_DIR", fake_dir_.c_str(), 1);
    ::setenv("TAVRO_ZELKO_NODE", "/bin/sh", 1);
  }
  void TearDown() override {
    // A background start still under way would go on using the shared state that is reset below,
    // so it is given time to settle first.
    eventually([] { return !zelko_is_starting(); });
    // This is often the second stop for the same supervisor, which is allowed.
    stop_zelko(supervisor_);
    ::unsetenv("TAVRO_ZELKO_NODE");
    ::unsetenv("TAVRO_ZELKO_ENTRY");
    ::unsetenv("FAKE_DIR");
    set_zelko_timings({});
    clear_zelko_connection();
  }

  // The pid noted is that of the shell. A body ending in "exec sleep 30" keeps this pid, because
  // exec replaces the shell instead of starting another process, so process_gone then speaks of
  // the long-running server.
  void use_server(const std::string& body) {
    fs::path script = fake_dir_ / "server.sh";
    std::ofstream(script) << "echo start >> \"$FAKE_DIR/starts\"\n"
                          << "echo $$ >> \"$FAKE_DIR/pids\"\n"
                          << body << "\n";
    ::setenv("TAVRO_ZELKO_ENTRY", script.c_str(), 1);
  }
  // Changes single values on top of those from SetUp; call it before the start that should use
  // them.
  void shorten(const std::function<void(ZelkoTimings&)>& change) {
    ZelkoTimings t = zelko_timings();
    change(t);
    set_zelko_timings(t);
  }
  size_t starts() { return lines_of(fake_dir_ / "starts").size(); }
  std::vector<pid_t> pids() {
    std::vector<pid_t> result;
    for (const auto& line : lines_of(fake_dir_ / "pids")) result.push_back(std::stoi(line));
    return result;
  }
  fs::path log() { return home_.home() / ".tavro" / "zelko.log"; }

  testing::TempHome home_;
  fs::path fake_dir_;
  // Each test gets a new fixture and so a supervisor whose restart count begins at zero.
  std::shared_ptr<ZelkoSupervisor> supervisor_ = std::make_shared<ZelkoSupervisor>();
};

TEST_F(Supervision, the_ready_line_fills_the_connection_and_the_child_gets_its_environment) {
  ::setenv("TAVRO_HOME", (home_.home() / "elsewhere").c_str(), 1);
  // The first ready line is refused because 99999 is above the highest port, 65535. The next one
  // counts despite its leading blanks, the plus sign and the extra word, giving port 4242 and
  // token tok-1. The child must see the home's .tavro folder as TAVRO_HOME, not the "elsewhere"
  // set in this process.
  use_server(
      "echo \"$TAVRO_HOME|$TAVRO_APP_VERSION\" > \"$FAKE_DIR/env\"\n"
      "echo 'starting up'\n"
      "echo 'TAVRO_ZELKO_READY 99999 bad'\n"
      "echo 'first line to the log' >&2\n"
      "printf 'second\\r\\n' >&2\n"
      "echo '  TAVRO_ZELKO_READY +4242 tok-1 more'\n"
      "echo 'TAVRO_ZELKO_READY 1 later'\n"
      "exec sleep 30");
  start_zelko(supervisor_, "2.0.1");

  auto connection = zelko_connection();
  ASSERT_TRUE(connection);
  EXPECT_EQ(connection->port, 4242);
  EXPECT_EQ(connection->token, "tok-1");
  EXPECT_EQ(read_file(fake_dir_ / "env"), (home_.home() / ".tavro").string() + "|2.0.1\n");
  // The log is filled independently of the ready line, so its two lines may arrive after the start
  // has returned.
  ASSERT_TRUE(eventually([&] { return lines_of(log()).size() == 2; }));
  EXPECT_EQ(read_file(log()), "first line to the log\nsecond\n");
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(zelko_connection()->token, "tok-1") << "only the first valid line counts";
}

TEST_F(Supervision, a_crash_looping_server_is_restarted_twelve_times_then_given_up) {
  use_server("echo 'crashing' >&2\nexit 3");
  auto started = std::chrono::steady_clock::now();
  start_zelko(supervisor_, "");

  // The count goes up with each unexpected exit, including the thirteenth, after which no restart
  // follows.
  ASSERT_TRUE(eventually([&] { return supervisor_->restart_count == 13; }));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(starts(), 13u) << "the first start and twelve restarts";
  EXPECT_EQ(supervisor_->restart_count, 13u);
  EXPECT_FALSE(zelko_is_running());

  std::vector<std::string> restarts;
  // The log holds the server's own error output as well as the supervisor's messages, so the
  // former is filtered out.
  for (const auto& line : lines_of(log()))
    if (line != "crashing") restarts.push_back(line);
  ASSERT_EQ(restarts.size(), 13u);
  for (int n = 1; n <= 13; ++n)
    EXPECT_EQ(restarts[n - 1],
              "[zelko] zelko exited unexpectedly (restart " + std::to_string(n) + " of 12)");
  // Back-offs of 1, 2, ... 11 and again 11 steps of 2 ms add up to 154 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 154ms);
}

TEST_F(Supervision, a_restarted_server_keeps_running_after_the_old_watchdog_ends) {
  // The marker file makes the first run crash and the second one announce itself.
  use_server(
      "if [ ! -e \"$FAKE_DIR/crashed\" ]; then touch \"$FAKE_DIR/crashed\"; exit 1; fi\n"
      "echo 'TAVRO_ZELKO_READY 5000 second'\nexec sleep 30");
  start_zelko(supervisor_, "");
  EXPECT_FALSE(zelko_is_running());
  ASSERT_TRUE(eventually([] { return zelko_is_running(); }));
  EXPECT_EQ(zelko_connection()->token, "second");
  // This is twenty watchdog polls of 10 ms, time enough for a leftover watchdog to end or restart
  // the new server by mistake.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(supervisor_->restart_count, 1u);
  ASSERT_EQ(pids().size(), 2u);
  EXPECT_FALSE(process_gone(pids()[1]));
  EXPECT_EQ(lines_of(log()),
            std::vector<std::string>{"[zelko] zelko exited unexpectedly (restart 1 of 12)"});
}

TEST_F(Supervision, a_server_announcing_itself_after_the_wait_is_still_picked_up) {
  shorten([](ZelkoTimings& t) { t.ready_wait = 100ms; });
  // The line comes long after the wait's deadline, so a loaded machine
  // cannot blur which of the two came first.
  use_server("sleep 2\necho 'TAVRO_ZELKO_READY 6000 late'\nexec sleep 30");
  auto before = std::chrono::steady_clock::now();
  start_zelko(supervisor_, "");
  // The limit lies between the 100 ms wait and the 2 s before the ready line, so a start that
  // waited for the line would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1500ms) << "the wait ends at its deadline";
  EXPECT_FALSE(zelko_is_running());
  ASSERT_TRUE(eventually([] { return zelko_is_running(); }));
  EXPECT_EQ(zelko_connection()->token, "late");
  EXPECT_EQ(supervisor_->restart_count, 0u);
}

TEST_F(Supervision, a_background_start_returns_at_once_and_readers_wait_for_its_outcome) {
  struct Case {
    const char* server;
    bool running;
  };
  for (const Case& c : {Case{"sleep 0.4\necho 'TAVRO_ZELKO_READY 4343 slow'\nexec sleep 30", true},
                        Case{"sleep 0.4\nexit 1", false}}) {
    SCOPED_TRACE(c.server);
    // Stopping keeps the connection, so without a fresh supervisor and a cleared connection the
    // second round would still see the first one's token.
    auto supervisor = std::make_shared<ZelkoSupervisor>();
    clear_zelko_connection();
    use_server(c.server);
    std::atomic<int> settled{0};  // 1: the outcome was there when told, 2: it was not
    auto before = std::chrono::steady_clock::now();
    start_zelko_in_background(supervisor, "");
    // The limit is below the script's 0.4 s sleep, so a call that waited for the outcome could not
    // meet it.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 300ms) << "the caller goes on at once";
    EXPECT_TRUE(zelko_is_starting());
    // The callback refers to variables of this round, which is why the round waits below until it
    // has run.
    when_zelko_start_settles([&] { settled = zelko_is_running() == c.running ? 1 : 2; });

    // A reader in that moment gets the start's outcome, not the down answer.
    EXPECT_EQ(zelko_is_running(), c.running);
    // The clock was read before the start, so a reader that truly waited cannot be back before the
    // script's 0.4 s are over.
    EXPECT_GE(std::chrono::steady_clock::now() - before, 400ms);
    EXPECT_FALSE(zelko_is_starting());
    EXPECT_TRUE(eventually([&] { return settled != 0; }));
    EXPECT_EQ(settled, 1);
    if (c.running) {
      EXPECT_EQ(zelko_connection()->token, "slow");
    }
    // Ends the running server of the first case and the restarts of the second, before the script
    // file is written anew.
    stop_zelko(supervisor);
  }
}

TEST_F(Supervision, a_stop_during_the_ready_wait_leaves_no_server) {
  use_server("exec sleep 30");
  // The server never announces itself, so the start would block for the whole ready wait; it needs
  // its own thread for the stop to come in between.
  std::thread starter([&] { start_zelko(supervisor_, ""); });
  ASSERT_TRUE(eventually([&] { return pids().size() == 1; }));
  stop_zelko(supervisor_);
  starter.join();
  EXPECT_TRUE(process_gone(pids()[0]));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(starts(), 1u);
}

TEST_F(Supervision, a_stop_during_the_back_off_leaves_no_server) {
  shorten([](ZelkoTimings& t) { t.restart_backoff_step = 150ms; });
  use_server("exit 1");
  start_zelko(supervisor_, "");
  // The raised count is the sign that the back-off of 150 ms has begun. The sleep after the stop
  // outlasts it, so a restart that was not called off would show as a second start.
  ASSERT_TRUE(eventually([&] { return supervisor_->restart_count == 1; }));
  stop_zelko(supervisor_);
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(starts(), 1u);
}

TEST_F(Supervision, stop_ends_the_child_keeps_the_connection_and_may_be_repeated) {
  use_server("echo 'TAVRO_ZELKO_READY 7000 t'\nexec sleep 30");
  start_zelko(supervisor_, "");
  ASSERT_TRUE(zelko_is_running());
  stop_zelko(supervisor_);
  EXPECT_TRUE(process_gone(pids()[0]));
  stop_zelko(supervisor_);
  // zelko_is_running goes by the connection, not by a living process.
  EXPECT_TRUE(zelko_is_running()) << "stopping at exit leaves the connection";
  std::this_thread::sleep_for(100ms);
  // The watchdog must not take a requested stop for a crash.
  EXPECT_EQ(supervisor_->restart_count, 0u);
  EXPECT_EQ(starts(), 1u);
}

TEST_F(Supervision, an_oversized_log_is_deleted_before_the_start) {
  use_server("echo 'TAVRO_ZELKO_READY 7000 t'\necho new >&2\nexec sleep 30");
  // The two sizes sit on either side of the limit: a log of exactly the maximum is kept, one byte
  // more is deleted.
  for (uintmax_t size : {kZelkoLogMaxBytes, kZelkoLogMaxBytes + 1}) {
    SCOPED_TRACE(size);
    auto supervisor = std::make_shared<ZelkoSupervisor>();
    fs::create_directories(log().parent_path());
    std::ofstream(log(), std::ios::trunc) << std::string(size - 1, 'x') << "\n";
    start_zelko(supervisor, "");
    bool kept = size == kZelkoLogMaxBytes;
    // The server adds "new" and a line end, 4 bytes, to what is left of the old log.
    uintmax_t expected = (kept ? size : 0) + 4;
    EXPECT_TRUE(eventually([&] {
      std::error_code missing;
      // With an error code, file_size does not throw while the log is missing but returns a value
      // that cannot match, so the polling goes on.
      return fs::file_size(log(), missing) == expected;
    }));
    stop_zelko(supervisor);
  }
}

TEST_F(Supervision, a_server_that_cannot_start_leaves_nothing_behind) {
  ::setenv("TAVRO_ZELKO_NODE", (fake_dir_ / "no-such-node").c_str(), 1);
  use_server("");
  start_zelko(supervisor_, "");
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(zelko_is_running());
  EXPECT_FALSE(fs::exists(log()) && fs::file_size(log()) > 0);
  // A program that could not be run is not a crash, so no restart is tried.
  EXPECT_EQ(supervisor_->restart_count, 0u);
}

TEST(ZelkoPaths, both_variables_or_the_checkout_script) {
  testing::TempHome home;
  ::setenv("TAVRO_ZELKO_NODE", "/opt/node", 1);
  ::setenv("TAVRO_ZELKO_ENTRY", "", 1);
  auto given = resolve_zelko_paths();
  ASSERT_TRUE(given);
  EXPECT_EQ(given->node, "/opt/node");
  EXPECT_EQ(given->entry, "");

  ::unsetenv("TAVRO_ZELKO_ENTRY");
  // With one variable gone the other is ignored too: a given node is not combined with the
  // checkout's script.
  auto fallback = resolve_zelko_paths();
  ASSERT_TRUE(fallback) << "node must be installed for this test";
  EXPECT_EQ(fallback->entry, fs::path(tavro::test::kSourceDir) / "zelko" / "server.js");
  EXPECT_NE(fallback->node, "/opt/node");
  ::unsetenv("TAVRO_ZELKO_NODE");
}

// The child must not outlive the program, even one that ends without
// stopping it. The program here is a copy of this test binary run for this
// test alone; it finds the folder through the environment it inherits.
TEST(SupervisionDeath, the_child_dies_with_the_program) {
  // In this style the child runs the test binary again and goes through this test from its top, so
  // the lines before EXPECT_EXIT run in both processes.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* inherited = std::getenv("ZELKO_DEATH_TEST_HOME");
  // Stays empty in the second run, so the folder belongs to the first process and outlives the
  // program under test.
  std::optional<testing::TempHome> home;
  if (inherited == nullptr) {
    home.emplace();
    ::setenv("ZELKO_DEATH_TEST_HOME", home->home().c_str(), 1);
  }
  fs::path folder = inherited ? fs::path(inherited) : home->home();
  fs::path script = folder / "server.sh";
  fs::path pid_file = folder / "pid";
  std::ofstream(script) << "echo $$ > \"" << pid_file.string()
                        << "\"\necho 'TAVRO_ZELKO_READY 1 t'\nexec sleep 30\n";
  // _Exit runs no destructors or exit handlers, so nothing here stops the server. Status 0 tells
  // that it was up when the program ended.
  EXPECT_EXIT(
      {
        ::setenv("HOME", folder.c_str(), 1);
        ::setenv("TAVRO_ZELKO_NODE", "/bin/sh", 1);
        ::setenv("TAVRO_ZELKO_ENTRY", script.c_str(), 1);
        start_zelko(std::make_shared<ZelkoSupervisor>(), "");
        std::_Exit(zelko_is_running() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  ::unsetenv("ZELKO_DEATH_TEST_HOME");
  // The script writes its pid before the ready line, so the file is there once the program has
  // seen the server running.
  pid_t child = std::stoi(read_file(pid_file));
  // The limit is well below the script's 30 s sleep, so a server that merely ran to its own end
  // would not pass.
  EXPECT_TRUE(eventually([&] { return process_gone(child); }, 5s));
}

}  // namespace
}  // namespace tavro
