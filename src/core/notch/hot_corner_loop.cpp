#include "core/notch/hot_corner_loop.h"

#include <chrono>
#include <mutex>

namespace pagewell {

void run_hot_corner_loop(HotCornerState& state, PointerSource& source, const ScreensCache& screens,
                         HotCornerOutlets& outlets, const std::function<std::int64_t()>& now_ms) {
  HotCornerEngine engine;
  for (;;) {
    HotCornerState::Switches watched;
    {
      std::unique_lock lock(state.mutex());
      state.changed().wait(lock, [&] {
        HotCornerState::Switches s = state.switches_locked();
        return state.stop_requested_locked() || s.corner_on || s.notch_on;
      });
      if (state.stop_requested_locked()) {
        break;
      }
      watched = state.switches_locked();
    }
    outlets.consume_escape();
    PointerSample sample = source.sample();
    if (engine.start(watched, sample, &screens).refresh_screens) {
      outlets.request_screens_refresh();
    }
    for (;;) {
      {
        std::unique_lock lock(state.mutex());
        // A change of the switches cuts the sleep short: it restarts both trackers at once.
        bool woken = state.changed().wait_for(
            lock, std::chrono::milliseconds(engine.interval_ms()),
            [&] { return state.stop_requested_locked() || state.switches_locked() != watched; });
        if (woken) {
          break;
        }
      }
      sample = source.sample();
      NotchFlagsRead flags = outlets.read_notch_flags();
      bool escape = outlets.consume_escape();
      EngineEffects effects = engine.step(now_ms(), sample, escape, flags, &screens);
      if (effects.refresh_screens) {
        outlets.request_screens_refresh();
      }
      outlets.perform(effects, sample.main_height);
    }
    outlets.perform(engine.restart(), sample.main_height);
  }
  outlets.withdraw_escape();
}

}  // namespace pagewell
