#include "core/worker_pool.h"

#include <algorithm>

namespace pagewell {

WorkerPool::WorkerPool(std::size_t thread_count)
    : thread_count_(std::max<std::size_t>(1, thread_count)) {}

WorkerPool::~WorkerPool() {
  for (std::jthread& thread : threads_) {
    thread.request_stop();
  }
  ready_.notify_all();
  threads_.clear();
}

void WorkerPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (threads_.empty()) {
      for (std::size_t i = 0; i < thread_count_; ++i) {
        threads_.emplace_back([this](std::stop_token stop) { work(stop); });
      }
    }
  }
  ready_.notify_one();
}

void WorkerPool::work(std::stop_token stop) {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, stop, [this] { return !tasks_.empty(); });
      if (tasks_.empty()) {
        return;
      }
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

std::size_t default_worker_count() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
}

}  // namespace pagewell
