#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "core/notch/notch_records.h"

namespace pagewell {

/// One screen as the desktop lists it, in global display coordinates (top-left, y down).
struct ScreenInfo {
  Rect frame;
  /// The camera housing at the top of the screen; desktops report none.
  std::optional<Rect> notch;
  /// The height of the strip the desktop's top panel keeps at the top of the screen, never < 0.
  double menu_bar = 0;
  bool operator==(const ScreenInfo&) const = default;
};

/// The hover area at the top of one display.
struct Zone {
  Rect screen;
  Rect zone;
  /// The area is a camera housing rather than a strip of the top panel.
  bool notch = false;
  bool operator==(const Zone&) const = default;
};

inline constexpr double kNotchZoneWidth = 200;
inline constexpr double kNotchZoneFallbackHeight = 24;
inline constexpr double kNotchPanelMaxWidth = 360;
inline constexpr double kNotchPanelMaxHeight = 420;
inline constexpr double kNotchWindowSideMargin = 4;
inline constexpr double kNotchWindowBottomMargin = 12;

/// The latest screen list, replaced on the main thread and read by the hot-corner thread; the
/// generation tells the thread, without the lock, that a refresh has landed.
class ScreensCache {
 public:
  void replace(std::vector<ScreenInfo> screens);
  std::vector<ScreenInfo> screens() const;
  std::uint64_t generation() const { return generation_; }

 private:
  mutable std::mutex mutex_;
  std::vector<ScreenInfo> screens_;
  std::atomic<std::uint64_t> generation_{0};
};

/// One zone per display: the screen's camera housing, or a strip min(w, 200) wide at its top
/// centre, as high as the screen's top panel or 24 when it has none or is not listed yet.
std::vector<Zone> notch_zones(const std::vector<Rect>& displays,
                              const std::vector<ScreenInfo>& screens);

/// The panel hanging from the top of the zone's screen, centred on the zone and kept on it.
Rect notch_panel_rect(const Zone& zone);

/// The window frame (bottom-left screen coordinates on a main display `main_height` high) and
/// the geometry the panel opens with for a zone.
NotchShowRequest notch_geometry(const Zone& zone, bool drop, double main_height);

}  // namespace pagewell
