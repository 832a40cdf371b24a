#pragma once

#include <cstdint>
#include <functional>

#include "core/notch/hot_corner_engine.h"

namespace pagewell {

/// Where the hot-corner thread's decisions go. Every call comes from the thread itself; window
/// work must be posted to the main thread.
class HotCornerOutlets {
 public:
  virtual ~HotCornerOutlets() = default;
  /// Carries out a step's or a restart's effects; `main_height` flips frames for the panel.
  virtual void perform(const EngineEffects& effects, double main_height) = 0;
  /// Lists the screens again on the main thread and bumps the cache's generation.
  virtual void request_screens_refresh() = 0;
  /// The panel's flags once per step; the dismiss and resign requests are consumed.
  virtual NotchFlagsRead read_notch_flags() = 0;
  /// Takes the Escape press since the last call.
  virtual bool consume_escape() = 0;
  /// Withdraws both Escape wishes; the thread is ending.
  virtual void withdraw_escape() = 0;
};

/// The body of the thread "hot-corner": sleeps while both surfaces are off, otherwise samples
/// the pointer every 20 or 60 ms and hands what the engine decides to the outlets. Returns once
/// the state's stop is requested, after undoing whatever it showed.
void run_hot_corner_loop(HotCornerState& state, PointerSource& source, const ScreensCache& screens,
                         HotCornerOutlets& outlets, const std::function<std::int64_t()>& now_ms);

}  // namespace pagewell
