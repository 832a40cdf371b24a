#include "core/notch/hot_corner_engine.h"

#include <algorithm>

namespace pagewell {
namespace {

std::vector<Rect> capped(const std::vector<Rect>& displays) {
  return {displays.begin(), displays.begin() + static_cast<std::ptrdiff_t>(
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

EngineEffects HotCornerEngine::start(const HotCornerState::Switches& switches,
                                     const PointerSample& first, const ScreensCache* screens) {
  switches_ = switches;
  drag_watching_ =
      switches.drops && (switches.corner_on || (switches.notch_on && switches.notch_drops));
  drag_baseline_ = drag_watching_ ? first.drags : std::nullopt;
  previous_clicks_ = first.clicks;
  previous_button_ = first.button;
  corner_.reset();
  notch_.reset();
  notch_escape_wish_ = false;
  std::vector<Rect> displays = capped(first.displays);
  if (switches.corner_on) {
    corner_.emplace(CornerInput{0, &displays, first.px, first.py, first.button, false, false},
                    switches.bottom_right);
  }
  EngineEffects effects;
  if (switches.notch_on) {
    effects.refresh_screens = true;
    kept_displays_ = displays;
    compute_zones(screens);
    notch_.emplace(zones_, first.px, first.py);
  }
  return effects;
}

void HotCornerEngine::compute_zones(const ScreensCache* screens) {
  screens_generation_ = screens ? screens->generation() : 0;
  zones_ = notch_zones(kept_displays_, screens ? screens->screens() : std::vector<ScreenInfo>{});
}

EngineEffects HotCornerEngine::step(std::int64_t now, const PointerSample& sample, bool escape,
                                    const NotchFlagsRead& notch, const ScreensCache* screens) {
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
  EngineEffects effects;
  std::vector<Rect> displays = capped(sample.displays);
  if (corner_) {
    CornerStep step =
        corner_->step({now, &displays, sample.px, sample.py, sample.button, clicked, dragging});
    if (escape) {
      step = corner_->apply_escape(step);
    }
    effects.tile = {step.action, step.display, switches_.bottom_right,
                    tile_escape_wish(step.action)};
  }
  if (notch_) {
    if (displays != kept_displays_) {
      kept_displays_ = displays;
      effects.refresh_screens = true;
      compute_zones(screens);
    } else if (screens && screens->generation() != screens_generation_) {
      compute_zones(screens);
    }
    bool notch_drag = dragging && switches_.drops && switches_.notch_drops;
    NotchInput input{now, sample.px, sample.py, sample.button, clicked, notch_drag, notch};
    NotchStep step = notch_->step(input, zones_);
    effects.notch.action = step.action;
    effects.notch.zone = step.zone;
    NotchFlagsRead after = notch;
    after.drop_hold = notch.drop_hold || step.action == NotchAction::DropEnd;
    bool wish = notch_->wants_escape(after);
    if (wish != notch_escape_wish_) {
      notch_escape_wish_ = wish;
      effects.notch.escape_wish = wish;
    }
  }
  return effects;
}

EngineEffects HotCornerEngine::restart() {
  EngineEffects effects;
  if (corner_ && corner_->tile_shown()) {
    effects.tile = {TileAction::Hide, {}, switches_.bottom_right, false};
  }
  if (notch_ && notch_->panel_shown()) {
    effects.notch.action = NotchAction::Hide;
  }
  if (notch_escape_wish_) {
    effects.notch.escape_wish = false;
    notch_escape_wish_ = false;
  }
  corner_.reset();
  notch_.reset();
  return effects;
}

std::int64_t HotCornerEngine::interval_ms() const {
  std::int64_t interval = 60;
  if (corner_) {
    interval = std::min(interval, corner_->interval_ms());
  }
  if (notch_) {
    interval = std::min(interval, notch_->interval_ms());
  }
  return interval;
}

}  // namespace pagewell
