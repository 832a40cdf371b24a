#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "core/drops/surface_flags.h"

namespace pagewell {

/// Keeps scheduled work on a virtual clock; `advance` runs what falls due, in order.
class FakeScheduler : public Scheduler {
 public:
  void after(std::chrono::milliseconds delay, std::function<void()> work) override {
    pending_.push_back({now_ + delay, std::move(work)});
  }
  void advance(std::chrono::milliseconds by) {
    auto until = now_ + by;
    for (;;) {
      auto next = pending_.end();
      for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->due <= until && (next == pending_.end() || it->due < next->due)) {
          next = it;
        }
      }
      if (next == pending_.end()) {
        break;
      }
      now_ = next->due;
      auto work = std::move(next->work);
      pending_.erase(next);
      work();
    }
    now_ = until;
  }
  std::size_t pending() const { return pending_.size(); }

 private:
  struct Timer {
    std::chrono::milliseconds due;
    std::function<void()> work;
  };
  std::chrono::milliseconds now_{0};
  std::vector<Timer> pending_;
};

}  // namespace pagewell
