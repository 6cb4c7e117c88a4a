#include "zelko/connection.h"

#include <condition_variable>
#include <mutex>
#include <vector>

#include "zelko/timings.h"

namespace tavro {

namespace {
std::mutex connection_mu;
std::condition_variable settled;
std::optional<ZelkoConnection> connection;
bool starting = false;
std::vector<std::function<void()>> waiting;
}  // namespace

std::optional<ZelkoConnection> zelko_connection() {
  std::unique_lock lock(connection_mu);
  // The starter settles within its own ready wait; the bound here only
  // keeps a reader from hanging on a starter that never settles.
  settled.wait_for(lock, zelko_timings().ready_wait, [] { return !starting; });
  return connection;
}

void set_zelko_connection(ZelkoConnection value) {
  std::lock_guard lock(connection_mu);
  connection = std::move(value);
}

void clear_zelko_connection() {
  std::lock_guard lock(connection_mu);
  connection.reset();
}

bool zelko_is_running() { return zelko_connection().has_value(); }

void mark_zelko_starting() {
  std::lock_guard lock(connection_mu);
  starting = true;
}

void settle_zelko_start() {
  std::vector<std::function<void()>> then;
  {
    std::lock_guard lock(connection_mu);
    starting = false;
    then.swap(waiting);
  }
  settled.notify_all();
  for (auto& fn : then) fn();
}

bool zelko_is_starting() {
  std::lock_guard lock(connection_mu);
  return starting;
}

void when_zelko_start_settles(std::function<void()> then) {
  {
    std::lock_guard lock(connection_mu);
    if (starting) {
      waiting.push_back(std::move(then));
      return;
    }
  }
  then();
}

}  // namespace tavro
