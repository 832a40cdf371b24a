#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace pagewell {

/// The surface that took a drop.
enum class DropSource : std::uint8_t { Tile = 0, Notch = 1, MenuBar = 2 };

/// The drop switch, generation counters and flags of the desktop surfaces. Read and written
/// without locks from command handlers, timers and the main thread; a timer remembers the
/// generation it started with and does nothing once that has moved on.
struct SurfaceFlags {
  std::atomic<bool> drops_enabled{false};
  std::atomic<DropSource> last_drop_source{DropSource::Tile};

  std::atomic<std::uint64_t> tile_drop_generation{0};
  std::atomic<std::uint64_t> notch_drop_generation{0};
  std::atomic<std::uint64_t> menu_bar_drop_generation{0};
  std::atomic<bool> tile_drop_saving{false};
  std::atomic<bool> notch_drop_saving{false};

  std::atomic<bool> notch_menu_bar_owned{false};
  std::atomic<bool> notch_dismiss_requested{false};
  std::atomic<bool> notch_pinned{false};
  std::atomic<bool> notch_is_key{false};
  std::atomic<bool> notch_resigned{false};
  std::atomic<bool> notch_drop_pending{false};
  std::atomic<bool> notch_drop_hold{false};
  std::atomic<bool> notch_drop_over_open{false};
  std::atomic<std::uint64_t> notch_last_close_ms{0};
  /// Escape was pressed while grabbed; consumed by the hot-corner thread.
  std::atomic<bool> escape_pressed{false};
};

/// Runs work on the main thread after a delay. Main-loop timeouts in the host; a fake that
/// fires on demand in tests.
class Scheduler {
 public:
  virtual ~Scheduler() = default;
  virtual void after(std::chrono::milliseconds delay, std::function<void()> work) = 0;
};

}  // namespace pagewell
