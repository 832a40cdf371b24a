/*
 * A state machine that turns pointer samples into requests to show or hide the notch panel. A
 * pointer resting in a zone goes from Idle through Pending to Shown, and leaving the panel passes
 * through Leaving before it hides. Armed holds back opening by dwell until the pointer has left
 * the zones. The tracker touches no window: the caller performs the returned action and feeds the
 * next sample.
 */
#include "core/notch/notch_tracker.h"

namespace pagewell {
namespace {

bool contains(const Rect& r, double x, double y) {
  return r.x <= x && x <= r.x + r.w && r.y <= y && y <= r.y + r.h;
}

const Zone* zone_hit(const std::vector<Zone>& zones, double x, double y) {
  for (const Zone& zone : zones) {
    if (contains(zone.zone, x, y)) {
      return &zone;
    }
  }
  return nullptr;
}

}  // namespace

NotchTracker::NotchTracker(const std::vector<Zone>& zones, double px, double py) {
  if (zone_hit(zones, px, py)) {
    // A pointer that starts in a zone must leave before dwelling can open the panel, though a drag
    // still can.
    phase_ = Armed{false};
  } else {
    phase_ = Idle{};
  }
}

NotchStep NotchTracker::step(const NotchInput& input, const std::vector<Zone>& zones) {
  NotchStep step = step_phase(input, zones);
  const NotchFlagsRead& f = input.flags;
  // Checked after the phase step, so a dismiss overrides a Show decided in the same step. Pinning
  // and the drop hold spare the panel from a lost keyboard, not from a dismiss.
  if (f.dismiss || (f.resigned && !f.pinned && !f.drop_hold)) {
    if (panel_shown()) {
      // The dismissed mark also stops a drag from reopening the panel until the pointer leaves the
      // zones.
      phase_ = Armed{true};
      return {NotchAction::Hide, {}};
    }
    if (std::holds_alternative<Pending>(phase_)) {
      phase_ = Armed{true};
    }
  }
  return step;
}

NotchStep NotchTracker::step_phase(const NotchInput& input, const std::vector<Zone>& zones) {
  if (auto* shown = std::get_if<Shown>(&phase_)) {
    return step_shown(input, shown->zone, shown->drop, std::nullopt);
  }
  if (auto* leaving = std::get_if<Leaving>(&phase_)) {
    return step_shown(input, leaving->zone, leaving->drop, leaving->since);
  }
  const Zone* hit = zone_hit(zones, input.px, input.py);
  if (std::holds_alternative<Idle>(phase_)) {
    if (!hit) {
      return {};
    }
    if (input.notch_drag) {
      phase_ = Shown{*hit, true};
      return {NotchAction::ShowDrop, *hit};
    }
    // Entering with the button down does not start the dwell.
    phase_ = input.button ? Phase{Armed{false}} : Phase{Pending{*hit, input.now}};
    return {};
  }
  if (auto* armed = std::get_if<Armed>(&phase_)) {
    if (!hit) {
      phase_ = Idle{};
    } else if (input.notch_drag && !armed->dismissed) {
      phase_ = Shown{*hit, true};
      return {NotchAction::ShowDrop, *hit};
    }
    return {};
  }
  // A copy, because phase_ is replaced below while the zone is still needed.
  Pending pending = std::get<Pending>(phase_);
  if (!hit) {
    phase_ = input.button ? Phase{Armed{false}} : Phase{Idle{}};
    return {};
  }
  if (input.notch_drag) {
    phase_ = Shown{*hit, true};
    return {NotchAction::ShowDrop, *hit};
  }
  if (input.button) {
    phase_ = Armed{false};
  } else if (*hit == pending.zone && input.now - pending.since >= kNotchDwellMs) {
    // Entered at 1000, the panel opens at the first sample from 1150 on; moving to a different
    // zone restarts the count.
    phase_ = Shown{pending.zone, false};
    return {NotchAction::Show, pending.zone};
  } else if (!(*hit == pending.zone)) {
    phase_ = Pending{*hit, input.now};
  }
  return {};
}

NotchStep NotchTracker::step_shown(const NotchInput& input, const Zone& zone, bool drop,
                                   std::optional<std::int64_t> leaving_since) {
  bool inside = contains(notch_panel_rect(zone), input.px, input.py) ||
                contains(zone.zone, input.px, input.py);
  // Coming from Shown there is no leave time yet, so the grace starts with this sample. Left at
  // 1000, the panel survives a sample at 1280 and hides at 1300.
  std::int64_t since = leaving_since.value_or(input.now);
  bool in_grace = input.now - since < kNotchLeaveGraceMs;
  if (drop) {
    if (!input.notch_drag) {
      // The panel stays open after the drag ends; only the drop part is over.
      phase_ = Shown{zone, false};
      return {NotchAction::DropEnd, {}};
    }
    if (inside) {
      phase_ = Shown{zone, true};
      return {};
    }
    if (in_grace) {
      phase_ = Leaving{zone, true, since};
      return {};
    }
    phase_ = Shown{zone, false};
    return {NotchAction::DropEnd, {}};
  }
  if (input.notch_drag && inside) {
    phase_ = Shown{zone, true};
    return {NotchAction::ShowDrop, zone};
  }
  const NotchFlagsRead& f = input.flags;
  if (f.is_key || f.pinned || f.drop_hold || inside) {
    // Going back to Shown forgets the leave time, so the next exit gets the full grace.
    phase_ = Shown{zone, false};
    return {};
  }
  // Reached only with the pointer outside and nothing holding the panel, so a click closes it
  // without waiting for the grace.
  if (input.clicked) {
    phase_ = Idle{};
    return {NotchAction::Hide, {}};
  }
  if (in_grace) {
    phase_ = Leaving{zone, false, since};
    return {};
  }
  phase_ = Idle{};
  return {NotchAction::Hide, {}};
}

bool NotchTracker::wants_escape(const NotchFlagsRead& flags) const {
  bool open_without_drop =
      (std::holds_alternative<Shown>(phase_) && !std::get<Shown>(phase_).drop) ||
      (std::holds_alternative<Leaving>(phase_) && !std::get<Leaving>(phase_).drop);
  return !flags.menu_bar_owned && open_without_drop && !flags.is_key && !flags.pinned &&
         !flags.drop_hold;
}

std::int64_t NotchTracker::interval_ms() const {
  // Pending, Shown and Leaving are sampled faster, which keeps the dwell and grace times from
  // overshooting by a whole slow interval.
  return std::holds_alternative<Idle>(phase_) || std::holds_alternative<Armed>(phase_) ? 60 : 20;
}

bool NotchTracker::panel_shown() const {
  // Leaving counts as shown because the panel is still open during the grace, and step must be
  // able to dismiss it then.
  return std::holds_alternative<Shown>(phase_) || std::holds_alternative<Leaving>(phase_);
}

}  // namespace pagewell
