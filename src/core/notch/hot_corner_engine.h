#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/notch/corner_tracker.h"
#include "core/notch/hot_corner_state.h"
#include "core/notch/notch_tracker.h"
#include "core/notch/notch_zones.h"

namespace pagewell {

/// At most this many displays are sampled.
inline constexpr std::size_t kMaxSampledDisplays = 16;

/// One reading of the pointer and the screens, in global display coordinates (top-left, y down).
struct PointerSample {
  std::vector<Rect> displays;
  double main_height = 0;
  /// (-1, -1) when the pointer could not be read.
  double px = -1;
  double py = -1;
  /// The left or right button is down.
  bool button = false;
  /// How many left presses there have been; a press and release between samples still counts.
  std::uint64_t clicks = 0;
  /// How many drags the system has started; none when drags cannot be watched.
  std::optional<std::uint64_t> drags;
};

/// Reads the pointer for the hot-corner thread. X11 in the host, scripted in tests.
class PointerSource {
 public:
  virtual ~PointerSource() = default;
  virtual PointerSample sample() = 0;
};

/// What one sample asks of the tile: its action, the display it concerns and, when set, the
/// Escape wish to store (before the posted window work, except for a dwell Show, after it).
struct TileEffect {
  TileAction action = TileAction::None;
  Rect display;
  bool bottom_right = false;
  std::optional<bool> escape_wish;
  bool operator==(const TileEffect&) const = default;
};

/// What one sample asks of the notch panel: its action, the zone it opens on, and the Escape wish
/// to store when it changed.
struct NotchEffect {
  NotchAction action = NotchAction::None;
  Zone zone;
  std::optional<bool> escape_wish;
  bool operator==(const NotchEffect&) const = default;
};

/// Everything one sample (or a restart) asks for.
struct EngineEffects {
  TileEffect tile;
  NotchEffect notch;
  /// The display list changed while the notch is watched: list the screens again.
  bool refresh_screens = false;
  bool operator==(const EngineEffects&) const = default;
};

/// The hot-corner thread's logic without the thread: derives clicks and drags from samples, runs
/// the corner tracker, then the notch tracker, and says what to do and how long to sleep.
class HotCornerEngine {
 public:
  /// Starts watching with the switches taken from `HotCornerState` and the first sample; asks
  /// for a screen refresh when the notch is watched. `screens` is read, never kept.
  EngineEffects start(const HotCornerState::Switches& switches, const PointerSample& first,
                      const ScreensCache* screens = nullptr);
  /// One loop step; `escape` is the consumed Escape press, `notch` the panel's flags as read.
  EngineEffects step(std::int64_t now, const PointerSample& sample, bool escape,
                     const NotchFlagsRead& notch = {}, const ScreensCache* screens = nullptr);
  /// What a restart must undo: hides a shown tile or panel and withdraws their Escape wishes.
  EngineEffects restart();
  /// Milliseconds to sleep before the next sample: the shorter wish of the running trackers.
  std::int64_t interval_ms() const;
  const std::optional<CornerTracker>& corner() const { return corner_; }
  const std::optional<NotchTracker>& notch() const { return notch_; }
  const std::vector<Zone>& zones() const { return zones_; }

 private:
  NotchEffect step_notch(std::int64_t now, const PointerSample& sample, bool clicked, bool dragging,
                         const NotchFlagsRead& flags, const ScreensCache* screens, bool& refresh);
  void compute_zones(const ScreensCache* screens);

  HotCornerState::Switches switches_;
  bool drag_watching_ = false;
  std::optional<std::uint64_t> drag_baseline_;
  std::uint64_t previous_clicks_ = 0;
  bool previous_button_ = false;
  std::optional<CornerTracker> corner_;
  std::optional<NotchTracker> notch_;
  std::vector<Rect> kept_displays_;
  std::uint64_t screens_generation_ = 0;
  std::vector<Zone> zones_;
  bool notch_escape_wish_ = false;
};

/// The Escape wish a tile action stores: on only for a dwell Show.
std::optional<bool> tile_escape_wish(TileAction action);

}  // namespace pagewell
