#include "core/notch/corner_tracker.h"

namespace pagewell {
namespace {

bool contains_half_open(const Rect& r, double x, double y) {
  return r.x <= x && x < r.x + r.w && r.y <= y && y < r.y + r.h;
}

bool contains_closed(const Rect& r, double x, double y) {
  return r.x <= x && x <= r.x + r.w && r.y <= y && y <= r.y + r.h;
}

}  // namespace

std::optional<std::size_t> find_corner_display(const std::vector<Rect>& displays, bool bottom_right,
                                               double px, double py) {
  for (std::size_t i = 0; i < displays.size(); ++i) {
    const Rect& d = displays[i];
    double right = d.x + d.w;
    double bottom = d.y + d.h;
    bool in_side = bottom_right ? px >= right - kCornerDepth : px <= d.x + kCornerDepth;
    if (!contains_closed(d, px, py) || py < bottom - kCornerDepth || !in_side) {
      continue;
    }
    double outer_x = bottom_right ? right + kCornerProbe : d.x - kCornerProbe;
    double inner_x = bottom_right ? right - kCornerProbe : d.x + kCornerProbe;
    double above_y = bottom - kCornerProbe;
    double below_y = bottom + kCornerProbe;
    bool free = true;
    for (std::size_t j = 0; j < displays.size() && free; ++j) {
      const Rect& e = displays[j];
      if (j == i || e == d) {
        continue;  // a mirror of the same screen never blocks its own corner
      }
      free = !contains_half_open(e, outer_x, above_y) && !contains_half_open(e, inner_x, below_y);
    }
    if (free) {
      return i;
    }
  }
  return std::nullopt;
}

Rect tile_rect(const Rect& display, bool bottom_right) {
  double x = bottom_right ? display.x + display.w - kTileWidth : display.x;
  return {x, display.y + display.h - kTileHeight, kTileWidth, kTileHeight};
}

Rect plus_box(const Rect& tile, bool bottom_right) {
  // The box covers the symbol where the tile draws it: 8 points below the tile's top edge.
  return {bottom_right ? tile.x + 8 : tile.x + 150, tile.y + 8, 22, 22};
}

CornerTracker::CornerTracker(const CornerInput& first, bool bottom_right)
    : bottom_right_(bottom_right) {
  static const std::vector<Rect> none;
  const auto& displays = first.displays ? *first.displays : none;
  if (find_corner_display(displays, bottom_right, first.px, first.py)) {
    phase_ = Armed{false};
  } else {
    phase_ = Idle{};
  }
}

CornerStep CornerTracker::step(const CornerInput& input) {
  if (auto* shown = std::get_if<Shown>(&phase_)) {
    return step_shown(input, shown->display, shown->drop, std::nullopt);
  }
  if (auto* leaving = std::get_if<Leaving>(&phase_)) {
    return step_shown(input, leaving->display, leaving->drop, leaving->since);
  }
  static const std::vector<Rect> none;
  const auto& displays = input.displays ? *input.displays : none;
  std::optional<std::size_t> hit = find_corner_display(displays, bottom_right_, input.px, input.py);
  Rect h = hit ? displays[*hit] : Rect{};

  if (std::holds_alternative<Idle>(phase_)) {
    if (!hit) {
      return {};
    }
    if (input.corner_drag) {
      phase_ = Shown{h, true};
      return {TileAction::ShowDrop, h};
    }
    phase_ = input.button ? Phase{Armed{false}} : Phase{Pending{h, input.now}};
    return {};
  }
  if (auto* armed = std::get_if<Armed>(&phase_)) {
    if (!hit) {
      phase_ = Idle{};
    } else if (!armed->dismissed && input.corner_drag) {
      phase_ = Shown{h, true};
      return {TileAction::ShowDrop, h};
    }
    return {};
  }
  auto pending = std::get<Pending>(phase_);
  if (hit && input.corner_drag) {
    phase_ = Shown{h, true};
    return {TileAction::ShowDrop, h};
  }
  if (input.button) {
    phase_ = Armed{false};
  } else if (!hit) {
    phase_ = Idle{};
  } else if (h == pending.display && input.now - pending.since >= kCornerDwellMs) {
    phase_ = Shown{pending.display, false};
    return {TileAction::Show, pending.display};
  } else if (h != pending.display) {
    phase_ = Pending{h, input.now};
  }
  return {};
}

CornerStep CornerTracker::step_shown(const CornerInput& input, const Rect& display, bool drop,
                                     std::optional<std::int64_t> leaving_since) {
  Rect tile = tile_rect(display, bottom_right_);
  bool inside = contains_closed(tile, input.px, input.py);
  if (drop && !input.button) {
    phase_ = Armed{false};
    return {TileAction::DropEnd, {}};
  }
  if (!drop && input.corner_drag && inside) {
    phase_ = Shown{display, true};
    return {TileAction::ShowDrop, display};
  }
  if (!drop && input.clicked) {
    if (contains_closed(plus_box(tile, bottom_right_), input.px, input.py)) {
      phase_ = Armed{false};
      return {TileAction::OpenFresh, {}};
    }
    if (inside) {
      phase_ = Armed{false};
      return {TileAction::Open, {}};
    }
    phase_ = Idle{};
    return {TileAction::Hide, {}};
  }
  if (inside) {
    phase_ = Shown{display, drop};
    return {};
  }
  std::int64_t since = leaving_since.value_or(input.now);
  if (input.now - since < kCornerLeaveGraceMs) {
    phase_ = Leaving{display, drop, since};
    return {};
  }
  phase_ = Idle{};
  return {TileAction::Hide, {}};
}

CornerStep CornerTracker::apply_escape(CornerStep step) {
  if (tile_shown()) {
    phase_ = Armed{true};
    return {TileAction::Hide, {}};
  }
  if (std::holds_alternative<Pending>(phase_)) {
    phase_ = Armed{true};
  }
  return step;
}

std::int64_t CornerTracker::interval_ms() const {
  return std::holds_alternative<Idle>(phase_) || std::holds_alternative<Armed>(phase_) ? 60 : 20;
}

bool CornerTracker::tile_shown() const {
  return std::holds_alternative<Shown>(phase_) || std::holds_alternative<Leaving>(phase_);
}

}  // namespace pagewell
