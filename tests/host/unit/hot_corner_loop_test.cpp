#include "core/notch/hot_corner_loop.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace pagewell {
namespace {

// The pointer starts in the middle of the screen, then rests in its bottom-left corner.
class ScriptedPointer : public PointerSource {
 public:
  PointerSample sample() override {
    std::lock_guard lock(mutex);
    bool first = samples++ == 0;
    return {{{0, 0, 1920, 1080}}, 1080, first ? 900.0 : 1.0, first ? 500.0 : 1079.0, false, 0, 0};
  }
  int taken() {
    std::lock_guard lock(mutex);
    return samples;
  }
  std::mutex mutex;
  int samples = 0;
};

class RecordingOutlets : public HotCornerOutlets {
 public:
  void perform(const EngineEffects& effects, double) override {
    std::lock_guard lock(mutex);
    if (effects.tile.action != TileAction::None) {
      tile_actions.push_back(effects.tile.action);
      changed.notify_all();
    }
  }
  void request_screens_refresh() override {}
  NotchFlagsRead read_notch_flags() override { return {}; }
  bool consume_escape() override { return false; }
  void withdraw_escape() override {
    std::lock_guard lock(mutex);
    withdrawn = true;
  }
  bool wait_for_actions(std::size_t count) {
    std::unique_lock lock(mutex);
    // A generous bound that only a hung thread reaches; the test waits for the state itself.
    return changed.wait_for(lock, std::chrono::seconds(30),
                            [&] { return tile_actions.size() >= count; });
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<TileAction> tile_actions;
  bool withdrawn = false;
};

TEST(HotCornerLoop, SleepsWhileOffShowsTheTileAfterTheDwellAndHidesItWhenSwitchedOff) {
  HotCornerState state;
  ScriptedPointer pointer;
  ScreensCache screens;
  RecordingOutlets outlets;
  // Each sample comes 200 ms after the one before: the second in the corner shows the tile.
  std::int64_t clock = 0;
  std::thread thread([&] {
    run_hot_corner_loop(state, pointer, screens, outlets, [&clock] { return clock += 200; });
  });
  EXPECT_EQ(pointer.taken(), 0) << "no sample while both surfaces are off";

  state.set_corner(true, false);
  ASSERT_TRUE(outlets.wait_for_actions(1));
  state.set_corner(false, false);
  ASSERT_TRUE(outlets.wait_for_actions(2));
  state.request_stop();
  thread.join();
  EXPECT_EQ(outlets.tile_actions, (std::vector<TileAction>{TileAction::Show, TileAction::Hide}));
  EXPECT_TRUE(outlets.withdrawn) << "the thread gives Escape back when it ends";
}

}  // namespace
}  // namespace pagewell
