#include "core/notch/tile_layout.h"

#include <algorithm>
#include <cmath>

namespace pagewell {

TileLayout quick_note_tile_layout(bool drop, bool bottom_right,
                                  const std::optional<std::string>& note_title) {
  TileLayout layout;
  layout.round_top_left = bottom_right;
  layout.plus = {bottom_right ? 8.0 : 150.0, 90, 22, 22};
  layout.plus_shown = !drop;
  if (drop) {
    layout.title = std::string(kTileDropText);
    layout.title_y = 22;
    layout.title_max_width = 164;
    return layout;
  }
  layout.title = std::string(kQuickNoteText);
  layout.title_max_width = 156;
  layout.subtitle = note_title;
  layout.title_y = note_title ? 30 : 22;
  return layout;
}

TileShow decide_tile_show(bool visible, double opacity, bool was_bottom_right, bool bottom_right) {
  return visible && opacity > 0.5 && was_bottom_right == bottom_right ? TileShow::Reframe
                                                                      : TileShow::SlideIn;
}

Rect tile_slide_start(const Rect& frame, bool bottom_right, bool reduce_motion) {
  double d = reduce_motion ? 0 : kTileSlideDistance;
  return {bottom_right ? frame.x + d : frame.x - d, frame.y + d, frame.w, frame.h};
}

double tile_show_duration(bool reduce_motion) {
  return reduce_motion ? 0.1 : 0.2;
}

double tile_fade_duration(bool reduce_motion) {
  return reduce_motion ? 0.1 : 0.14;
}

double tile_ease(double t) {
  // x(s) and y(s) of the curve; x is solved for s by bisection, which is monotonic here.
  constexpr double x1 = 0.23, y1 = 1, x2 = 0.32, y2 = 1;
  auto bezier = [](double s, double a, double b) {
    double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
  };
  t = std::clamp(t, 0.0, 1.0);
  double lo = 0;
  double hi = 1;
  for (int i = 0; i < 40; ++i) {
    double mid = (lo + hi) / 2;
    (bezier(mid, x1, x2) < t ? lo : hi) = mid;
  }
  return bezier((lo + hi) / 2, y1, y2);
}

}  // namespace pagewell
