#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pagewell {

/// A rectangle in points.
struct Rect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  bool operator==(const Rect&) const = default;
};

/// Where one opening of the notch panel puts things, in the panel window's own coordinates
/// (origin top-left, y downward).
struct NotchGeometry {
  Rect panel;
  Rect zone;
  Rect ear_left;
  Rect ear_right;
  double inset = 0;
  bool notch = false;
  bool drop = false;
  bool menu_bar = false;
  bool operator==(const NotchGeometry&) const = default;
};

/// A request to show the panel: its frame in bottom-left screen coordinates, and the geometry.
struct NotchShowRequest {
  Rect frame;
  NotchGeometry geometry;
};

/// The record of `notch://motion`, also the answer of `notch_motion_state`.
struct NotchMotion {
  std::uint64_t seq = 0;
  std::string phase;
  NotchGeometry geometry;
  bool reduce = false;
  bool pinned = false;
};

/// One scroll sample of `notch://scroll`.
struct NotchScroll {
  double dx = 0;
  double dy = 0;
  std::uint32_t phase = 0;
  std::uint32_t momentum_phase = 0;
  bool precise = false;
  bool inverted = false;
  double t = 0;
};

/// Gesture phase bits of a scroll sample.
enum ScrollPhase : std::uint32_t {
  kScrollPhaseNone = 0,
  kScrollPhaseBegan = 1,
  kScrollPhaseStationary = 2,
  kScrollPhaseChanged = 4,
  kScrollPhaseEnded = 8,
  kScrollPhaseCancelled = 16,
  kScrollPhaseMayBegin = 32,
};

/// JSON writers; keys in the records' fixed order, compact, a number that is not finite null.
std::string write_rect(const Rect& rect);
std::string write_notch_motion(const NotchMotion& motion);
std::string write_notch_scroll(const NotchScroll& scroll);
std::string write_notch_drop(std::string_view state, bool highlight);

/// A frame in bottom-left screen coordinates as a top-left window frame on a screen of this
/// height.
Rect bottom_left_to_top_left(const Rect& frame, double screen_height);

/// Phases for scroll samples that carry none: began after idle or a stop, changed while the
/// gesture goes on, ended at the stop sample.
class ScrollPhaseTracker {
 public:
  std::uint32_t next(bool is_stop);

 private:
  bool in_gesture_ = false;
};

/// A page id as it may appear in a page link: ASCII letters, digits and "-" only.
std::string sanitize_page_id(std::string_view page_id);

}  // namespace pagewell
