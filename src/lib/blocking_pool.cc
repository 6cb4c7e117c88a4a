#include "lib/blocking_pool.h"

#include <thread>

#include "lib/crash_log.h"

namespace tavro {

BlockingPool::BlockingPool(size_t max_threads, std::chrono::milliseconds keep_alive)
    : max_threads_(max_threads), keep_alive_(keep_alive) {}

void BlockingPool::submit(Job job) {
  std::unique_lock lock(mu_);
  if (idle_ > queue_.size() || threads_ >= max_threads_) {
    queue_.push_back(std::move(job));
    wake_.notify_one();
    return;
  }
  ++threads_;
  lock.unlock();
  try {
    std::thread([this, job = std::move(job)]() mutable { worker_loop(std::move(job)); }).detach();
  } catch (...) {
    lock.lock();
    --threads_;
    throw;
  }
}

void BlockingPool::worker_loop(Job first) {
  use_crash_stack_on_this_thread();
  first();
  first = nullptr;
  std::unique_lock lock(mu_);
  for (;;) {
    ++idle_;
    bool woke = wake_.wait_for(lock, keep_alive_, [this] { return !queue_.empty(); });
    --idle_;
    if (!woke) break;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
  }
  --threads_;
}

size_t BlockingPool::threads() const {
  std::lock_guard lock(mu_);
  return threads_;
}

BlockingPool& command_pool() {
  // Never destroyed: detached workers may still be finishing bodies at exit.
  static BlockingPool* pool = new BlockingPool();
  return *pool;
}

}  // namespace tavro
