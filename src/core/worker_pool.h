#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pagewell {

/// A fixed set of worker threads, started on the first task, running tasks in arrival order.
/// Tasks must not throw; the destructor lets queued tasks finish and joins every thread.
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t thread_count);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(std::function<void()> task);

 private:
  void work(std::stop_token stop);

  std::size_t thread_count_;
  std::mutex mutex_;
  std::condition_variable_any ready_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::jthread> threads_;
};

/// Worker threads for a machine: one per core, at least two and at most eight.
std::size_t default_worker_count();

}  // namespace pagewell
