// The pool that runs command bodies: one thread per running body, grown on
// demand, idle threads retired after a while.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace tavro {

class BlockingPool {
 public:
  using Job = std::function<void()>;

  explicit BlockingPool(size_t max_threads = 512,
                        std::chrono::milliseconds keep_alive = std::chrono::seconds(10));
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  // Runs the job on an idle thread or a new one. Throws std::system_error when
  // no thread can be started and none is free to take the job.
  void submit(Job job);

  size_t threads() const;

 private:
  void worker_loop(Job first);

  mutable std::mutex mu_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  size_t threads_ = 0;
  size_t idle_ = 0;
  const size_t max_threads_;
  const std::chrono::milliseconds keep_alive_;
};

// The process-wide pool of command bodies. It lives for the whole run: a body
// that has started always runs to its end.
BlockingPool& command_pool();

}  // namespace tavro
