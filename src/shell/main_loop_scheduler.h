#pragma once

#include <memory>

#include "core/drops/surface_flags.h"

namespace pagewell::shell {

/// Runs work on the main loop after a delay, as a one-shot timeout. May be asked from any
/// thread; work still pending when the scheduler goes is dropped.
class MainLoopScheduler : public Scheduler {
 public:
  void after(std::chrono::milliseconds delay, std::function<void()> work) override;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pagewell::shell
