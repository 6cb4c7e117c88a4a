#include "zelko/supervision.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#include "lib/crash_log.h"
#include "stores/data_folder.h"
#include "zelko/child_process.h"
#include "zelko/connection.h"
#include "zelko/paths.h"
#include "zelko/ready_line.h"
#include "zelko/timings.h"

namespace tavro {

namespace {

using Clock = std::chrono::steady_clock;
using Supervisor = std::shared_ptr<ZelkoSupervisor>;

// A thread that cannot be started drops its job, and with it the pipe it
// was to read; false then. The name shows in crash records.
bool run_detached(const char* name, std::function<void()> job) {
  try {
    std::thread([name, job = std::move(job)] {
      ::pthread_setname_np(::pthread_self(), name);
      use_crash_stack_on_this_thread();
      job();
    }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

// Settles the first start however its thread leaves it.
struct StartSettler {
  ~StartSettler() { settle_zelko_start(); }
};

int open_log(const std::filesystem::path& log) {
  return ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

void write_line(int fd, std::string line) {
  line += '\n';
  [[maybe_unused]] ssize_t ignored = ::write(fd, line.data(), line.size());
}

void delete_oversized_log(const std::filesystem::path& log) {
  std::error_code ignored;
  auto size = std::filesystem::file_size(log, ignored);
  if (!ignored && size > kZelkoLogMaxBytes) std::filesystem::remove(log, ignored);
}

void kill_and_reap(pid_t pid) {
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Sleeps unless the server is stopped first; false when it was.
bool sleep_unless_stopped(ZelkoSupervisor& s, std::chrono::milliseconds duration) {
  std::unique_lock lock(s.wake_mu);
  return !s.wake.wait_for(lock, duration, [&] { return s.shutdown.load(); });
}

// The connection follows the ready line only while its child is the current
// one and the server has not been stopped.
void adopt_ready_line(ZelkoSupervisor& s, uint64_t generation, const ZelkoConnection& connection) {
  std::lock_guard lock(s.slot_mu);
  if (s.slot && s.slot->generation == generation && !s.shutdown) set_zelko_connection(connection);
}

void copy_errors_to_log(PipeLineReader errors, std::filesystem::path log) {
  int fd = open_log(log);
  std::string line;
  while (errors.next(line) == PipeLineReader::Status::line && valid_utf8(line)) {
    if (fd >= 0) write_line(fd, line);
  }
  if (fd >= 0) ::close(fd);
}

// True when a valid ready line arrived before the deadline or the stream's end.
bool wait_for_ready_line(ZelkoSupervisor& s, uint64_t generation, PipeLineReader& output) {
  Clock::time_point deadline = Clock::now() + zelko_timings().ready_wait;
  std::string line;
  while (output.next(line, deadline) == PipeLineReader::Status::line && valid_utf8(line)) {
    if (auto connection = parse_ready_line(line)) {
      adopt_ready_line(s, generation, *connection);
      return true;
    }
  }
  return false;
}

// Reads the rest of the output. A server that announces itself only after
// the wait is still picked up rather than left running unused.
void drain_output(Supervisor s, uint64_t generation, PipeLineReader output, bool announced) {
  std::string line;
  while (output.next(line) == PipeLineReader::Status::line && valid_utf8(line)) {
    if (announced) continue;
    if (auto connection = parse_ready_line(line)) {
      adopt_ready_line(*s, generation, *connection);
      announced = true;
    }
  }
}

// True when the current child has ended (and been reaped) or there is none.
bool child_has_ended(ZelkoSupervisor& s) {
  std::lock_guard lock(s.slot_mu);
  if (!s.slot) return true;
  pid_t reaped = ::waitpid(s.slot->pid, nullptr, WNOHANG);
  if (reaped != s.slot->pid) return false;
  // Reaped: its pid may be reused from now on, so nothing may signal it.
  s.slot.reset();
  return true;
}

std::chrono::milliseconds restart_backoff(uint32_t n) {
  return zelko_timings().restart_backoff_step * (std::min<uint32_t>(n - 1, 10) + 1);
}

void zelko_watchdog(Supervisor s, std::filesystem::path log) {
  for (;;) {
    if (!sleep_unless_stopped(*s, zelko_timings().watchdog_poll)) return;
    if (!child_has_ended(*s)) continue;
    if (s->shutdown) return;

    clear_zelko_connection();
    uint32_t n = ++s->restart_count;
    if (int fd = open_log(log); fd >= 0) {
      write_line(fd, "[zelko] zelko exited unexpectedly (restart " + std::to_string(n) + " of " +
                         std::to_string(kZelkoMaxRestarts) + ")");
      ::close(fd);
    }
    if (n > kZelkoMaxRestarts) return;
    if (!sleep_unless_stopped(*s, restart_backoff(n))) return;
    start_zelko(s, "");
    return;
  }
}

std::optional<std::string> offer_version(ZelkoSupervisor& s, std::string_view version) {
  std::lock_guard lock(s.version_mu);
  if (!version.empty() && !s.app_version) s.app_version = std::string(version);
  return s.app_version;
}

}  // namespace

void start_zelko(const Supervisor& s, std::string_view version) {
  std::optional<std::string> app_version = offer_version(*s, version);
  auto paths = resolve_zelko_paths();
  if (!paths) return;

  std::filesystem::path log = data_file_path("zelko.log");
  delete_oversized_log(log);
  ZelkoChildSettings settings{log.parent_path(), app_version, s->google_client_id,
                              s->google_client_secret};
  auto environment = zelko_child_environment(current_environment(), settings);

  if (s->shutdown) return;
  auto child = spawn_zelko_child(paths->node, paths->entry, environment);
  if (!child) return;
  PipeLineReader output(child->stdout_fd);
  auto errors = std::make_shared<PipeLineReader>(child->stderr_fd);
  run_detached("zelko-stderr", [errors, log] { copy_errors_to_log(std::move(*errors), log); });

  // The child goes into the slot before the ready wait, so that a stop during
  // the wait, or one that came while this restart was starting, ends it.
  uint64_t generation = 0;
  {
    std::lock_guard lock(s->slot_mu);
    if (s->shutdown) {
      kill_and_reap(child->pid);
      return;
    }
    generation = ++s->generations;
    s->slot = ZelkoChildRecord{child->pid, generation};
  }

  bool announced = wait_for_ready_line(*s, generation, output);
  auto rest = std::make_shared<PipeLineReader>(std::move(output));
  run_detached("zelko-stdout", [s, generation, rest, announced] {
    drain_output(s, generation, std::move(*rest), announced);
  });
  run_detached("zelko-watchdog", [s, log] { zelko_watchdog(s, log); });
}

void start_zelko_in_background(const Supervisor& s, std::string_view version) {
  mark_zelko_starting();
  auto start = [s, version = std::string(version)] {
    StartSettler settler;
    start_zelko(s, version);
  };
  if (!run_detached("zelko-start", start)) start();
}

void stop_zelko(const Supervisor& s) {
  {
    std::lock_guard lock(s->wake_mu);
    s->shutdown = true;
  }
  s->wake.notify_all();
  std::lock_guard lock(s->slot_mu);
  if (auto child = std::exchange(s->slot, std::nullopt)) kill_and_reap(child->pid);
}

std::shared_ptr<ZelkoSupervisor> process_zelko_supervisor() {
  static const Supervisor supervisor = std::make_shared<ZelkoSupervisor>();
  return supervisor;
}

void start_zelko(std::string_view version) { start_zelko(process_zelko_supervisor(), version); }

void start_zelko_in_background(std::string_view version) {
  start_zelko_in_background(process_zelko_supervisor(), version);
}

void stop_zelko() { stop_zelko(process_zelko_supervisor()); }

}  // namespace tavro
