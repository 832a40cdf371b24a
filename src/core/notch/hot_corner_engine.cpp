#include "core/notch/hot_corner_engine.h"

#include <algorithm>

namespace pagewell {
namespace {

std::vector<Rect> capped(const std::vector<Rect>& displays) {
  return {displays.begin(),
          displays.begin() + static_cast<std::ptrdiff_t>(
                                 std::min(displays.size(), kMaxSampledDisplays))};
}

}  // namespace

std::optional<bool> tile_escape_wish(TileAction action) {
  switch (action) {
    case TileAction::Show:
      return true;
    case TileAction::ShowDrop:
    case TileAction::Hide:
    case TileAction::Open:
    case TileAction::OpenFresh:
      return false;
    case TileAction::None:
    case TileAction::DropEnd:
      return std::nullopt;
  }
  return std::nullopt;
}

void HotCornerEngine::start(const HotCornerState::Switches& switches,
                            const PointerSample& first) {
  switches_ = switches;
  drag_watching_ = switches.drops && (switches.corner_on || (switches.notch_on &&
                                                             switches.notch_drops));
  drag_baseline_ = drag_watching_ ? first.drags : std::nullopt;
  previous_clicks_ = first.clicks;
  previous_button_ = first.button;
  corner_.reset();
  if (switches.corner_on) {
    std::vector<Rect> displays = capped(first.displays);
    corner_.emplace(CornerInput{0, &displays, first.px, first.py, first.button, false, false},
                    switches.bottom_right);
  }
}

TileEffect HotCornerEngine::step(std::int64_t now, const PointerSample& sample, bool escape) {
  bool clicked = sample.clicks != previous_clicks_ || (sample.button && !previous_button_);
  bool dragging = false;
  if (drag_watching_ && (sample.button || previous_button_) && sample.drags) {
    if (sample.button) {
      dragging = drag_baseline_ && *sample.drags != *drag_baseline_;
    } else {
      drag_baseline_ = sample.drags;
    }
  }
  previous_clicks_ = sample.clicks;
  previous_button_ = sample.button;
  if (!corner_) {
    return {};
  }
  std::vector<Rect> displays = capped(sample.displays);
  CornerStep step = corner_->step(
      {now, &displays, sample.px, sample.py, sample.button, clicked, dragging});
  if (escape) {
    step = corner_->apply_escape(step);
  }
  return {step.action, step.display, switches_.bottom_right, tile_escape_wish(step.action)};
}

TileEffect HotCornerEngine::restart() {
  bool shown = corner_ && corner_->tile_shown();
  corner_.reset();
  if (!shown) {
    return {};
  }
  return {TileAction::Hide, {}, switches_.bottom_right, false};
}

std::int64_t HotCornerEngine::interval_ms() const {
  return corner_ ? corner_->interval_ms() : 60;
}

}  // namespace pagewell
