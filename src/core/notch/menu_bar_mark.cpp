#include "core/notch/menu_bar_mark.h"

#include <algorithm>
#include <cmath>

namespace pagewell {
namespace {

constexpr int kSamples = 4;
constexpr std::uint8_t kInk = 0xF2;

struct Point {
  double x;
  double y;
};

double segment_distance(Point p, Point a, Point b) {
  double dx = b.x - a.x;
  double dy = b.y - a.y;
  double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The page: 20 x 30 from (6, 3), its top-right corner folded over by 7.
bool in_page(Point p) {
  constexpr double left = 6, top = 3, right = 26, bottom = 33, fold = 7;
  if (p.x < left || p.x > right || p.y < top || p.y > bottom) {
    return false;
  }
  return p.x - (right - fold) <= p.y - top;
}

bool in_symbol(Point p, MenuBarMarkLook look) {
  constexpr double stroke = 1.6;
  if (look == MenuBarMarkLook::Check) {
    return segment_distance(p, {9, 19}, {14, 25}) < stroke ||
           segment_distance(p, {14, 25}, {24, 11}) < stroke;
  }
  return segment_distance(p, {9, 11}, {23, 25}) < stroke ||
         segment_distance(p, {23, 11}, {9, 25}) < stroke;
}

}  // namespace

std::vector<std::uint8_t> menu_bar_mark_argb(MenuBarMarkLook look) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(kMenuBarMarkWidth * kMenuBarMarkHeight * 4);
  bool symbol = look == MenuBarMarkLook::Check || look == MenuBarMarkLook::Cross;
  for (int y = 0; y < kMenuBarMarkHeight; ++y) {
    for (int x = 0; x < kMenuBarMarkWidth; ++x) {
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          Point p{x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples};
          covered += symbol ? in_symbol(p, look) : in_page(p);
        }
      }
      double alpha = double(covered) / (kSamples * kSamples);
      if (look == MenuBarMarkLook::Dimmed) {
        alpha *= 0.45;
      }
      pixels.push_back(static_cast<std::uint8_t>(std::lround(alpha * 255)));
      pixels.push_back(kInk);
      pixels.push_back(kInk);
      pixels.push_back(kInk);
    }
  }
  return pixels;
}

}  // namespace pagewell
