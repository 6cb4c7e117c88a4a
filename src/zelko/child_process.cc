#include "zelko/child_process.h"

#include <glib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "lib/crash_log.h"

namespace tavro {

namespace {

// Runs between fork and exec, so only async-signal-safe calls.
void die_with_parent(gpointer parent_pid) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have ended before the signal was armed.
  if (::getppid() != static_cast<pid_t>(GPOINTER_TO_INT(parent_pid))) ::_exit(1);
}

std::optional<ZelkoChild> spawn_here(const std::filesystem::path& program,
                                     const std::filesystem::path& entry,
                                     const std::vector<std::string>& environment) {
  std::string program_text = program.string();
  std::string entry_text = entry.string();
  const gchar* argv[] = {program_text.c_str(), entry_text.c_str(), nullptr};
  std::vector<const gchar*> envp;
  for (const auto& e : environment) envp.push_back(e.c_str());
  envp.push_back(nullptr);

  auto flags = static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_SEARCH_PATH |
                                        G_SPAWN_CHILD_INHERITS_STDIN | G_SPAWN_CLOEXEC_PIPES);
  ZelkoChild child;
  GPid pid = 0;
  GError* error = nullptr;
  gboolean started = g_spawn_async_with_pipes_and_fds(
      nullptr, argv, envp.data(), flags, die_with_parent, GINT_TO_POINTER(::getpid()), -1, -1, -1,
      nullptr, nullptr, 0, &pid, nullptr, &child.stdout_fd, &child.stderr_fd, &error);
  if (!started) {
    g_clear_error(&error);
    return std::nullopt;
  }
  child.pid = pid;
  return child;
}

// The thread that starts every child; it never ends before the program.
class LastingSpawner {
 public:
  LastingSpawner() {
    std::thread([this] {
      ::pthread_setname_np(::pthread_self(), "zelko-spawner");
      use_crash_stack_on_this_thread();
      run();
    }).detach();
  }

  std::future<std::optional<ZelkoChild>> post(std::function<std::optional<ZelkoChild>()> job) {
    std::packaged_task<std::optional<ZelkoChild>()> task(std::move(job));
    auto result = task.get_future();
    {
      std::lock_guard lock(mu_);
      jobs_.push_back(std::move(task));
    }
    wake_.notify_one();
    return result;
  }

 private:
  void run() {
    for (;;) {
      std::unique_lock lock(mu_);
      wake_.wait(lock, [this] { return !jobs_.empty(); });
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
    }
  }

  std::mutex mu_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<std::optional<ZelkoChild>()>> jobs_;
};

}  // namespace

std::optional<ZelkoChild> spawn_zelko_child(const std::filesystem::path& program,
                                            const std::filesystem::path& entry,
                                            const std::vector<std::string>& environment) {
  try {
    // Leaked on purpose: its thread must outlive every static destructor.
    static LastingSpawner* spawner = new LastingSpawner();
    return spawner->post([&] { return spawn_here(program, entry, environment); }).get();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace tavro
