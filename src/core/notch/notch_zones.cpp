#include "core/notch/notch_zones.h"

#include <algorithm>

namespace pagewell {

void ScreensCache::replace(std::vector<ScreenInfo> screens) {
  {
    std::lock_guard lock(mutex_);
    screens_ = std::move(screens);
  }
  ++generation_;
}

std::vector<ScreenInfo> ScreensCache::screens() const {
  std::lock_guard lock(mutex_);
  return screens_;
}

std::vector<Zone> notch_zones(const std::vector<Rect>& displays,
                              const std::vector<ScreenInfo>& screens) {
  std::vector<Zone> zones;
  zones.reserve(displays.size());
  for (const Rect& d : displays) {
    auto screen = std::find_if(screens.begin(), screens.end(),
                               [&d](const ScreenInfo& s) { return s.frame == d; });
    if (screen != screens.end() && screen->notch) {
      zones.push_back({d, *screen->notch, true});
      continue;
    }
    double width = std::min(d.w, kNotchZoneWidth);
    double height = screen != screens.end() && screen->menu_bar > 0 ? screen->menu_bar
                                                                    : kNotchZoneFallbackHeight;
    zones.push_back({d, {d.x + d.w / 2 - width / 2, d.y, width, height}, false});
  }
  return zones;
}

Rect notch_panel_rect(const Zone& zone) {
  double w = std::min(zone.screen.w, kNotchPanelMaxWidth);
  double h = std::min(zone.screen.h, kNotchPanelMaxHeight);
  double x = zone.zone.x + zone.zone.w / 2 - w / 2;
  x = std::clamp(x, zone.screen.x, std::max(zone.screen.x, zone.screen.x + zone.screen.w - w));
  return {x, zone.screen.y, w, h};
}

NotchShowRequest notch_geometry(const Zone& zone, bool drop, double main_height) {
  Rect r = notch_panel_rect(zone);
  NotchShowRequest request;
  request.frame = {r.x - kNotchWindowSideMargin,
                   main_height - r.y - (r.h + kNotchWindowBottomMargin),
                   r.w + 2 * kNotchWindowSideMargin, r.h + kNotchWindowBottomMargin};
  double ox = r.x - kNotchWindowSideMargin;
  double oy = r.y;
  NotchGeometry& g = request.geometry;
  g.panel = {kNotchWindowSideMargin, 0, r.w, r.h};
  g.zone = {zone.zone.x - ox, zone.zone.y - oy, zone.zone.w, zone.zone.h};
  double ear_height = std::min(zone.zone.h, r.h);
  g.ear_left = {kNotchWindowSideMargin, 0, std::min(r.w, std::max(0.0, zone.zone.x - r.x)),
                ear_height};
  double rx = std::min(r.x + r.w, std::max(r.x, zone.zone.x + zone.zone.w));
  g.ear_right = {rx - ox, 0, r.x + r.w - rx, ear_height};
  g.inset = zone.zone.h;
  g.notch = zone.notch;
  g.drop = drop;
  g.menu_bar = false;
  return request;
}

}  // namespace pagewell
