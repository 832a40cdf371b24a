/*
 * Runs the notch panel's window through opening and closing and records each change as a numbered
 * motion. Closing has two stages: a "close" record goes out while the window is still visible,
 * then order_out_notch_panel removes it if that record is still the latest. The flags are shared
 * with other code, while the last motion is guarded by its own mutex.
 */
#include "core/notch/notch_panel_controller.h"

#include <chrono>

namespace pagewell {

std::uint64_t NotchPanelController::emit_notch_motion(
    std::string_view phase, const std::optional<NotchGeometry>& geometry) {
  std::uint64_t seq = ++motion_seq_;
  std::string json;
  {
    std::lock_guard lock(motion_mutex_);
    if (!geometry && !last_motion_) {
      return seq;
    }
    NotchMotion motion;
    motion.seq = seq;
    motion.phase = std::string(phase);
    motion.geometry = geometry ? *geometry : last_motion_->geometry;
    // Called with the mutex held, so an implementation must not call back into last_motion or
    // emit_notch_motion.
    motion.reduce = outlets_.reduce_motion();
    motion.pinned = flags_.notch_pinned;
    json = write_notch_motion(motion);
    last_motion_ = std::move(motion);
  }
  // Sent after the lock is released, so a receiver may ask for last_motion without deadlock.
  outlets_.emit_motion(json);
  return seq;
}

std::optional<NotchMotion> NotchPanelController::last_motion() const {
  std::lock_guard lock(motion_mutex_);
  return last_motion_;
}

void NotchPanelController::show_notch_panel(const NotchShowRequest& request) {
  if (!window_) {
    return;
  }
  bool was_visible = window_->visible();
  window_->set_frame(request.frame);
  // A new generation makes end_notch_drop ignore a drop that began before this opening.
  ++flags_.notch_drop_generation;
  flags_.notch_drop_saving = false;
  flags_.notch_drop_pending = false;
  window_->set_drop_view_visible(request.geometry.drop);
  // Undoes what closing set. A panel reopened in mid-close is still visible, so it is not ordered
  // front again.
  window_->set_ignores_mouse(false);
  if (!was_visible) {
    window_->order_front();
  }
  if (request.geometry.menu_bar) {
    window_->take_keyboard();
  }
  window_->set_scroll_tracking(true);
  emit_notch_motion("open", request.geometry);
}

void NotchPanelController::close_notch_panel() {
  if (!window_ || !window_->visible()) {
    return;
  }
  // A second close would take a new seq and make the pending order-out stale.
  if (auto last = last_motion(); last && last->phase == "close") {
    return;
  }
  std::uint64_t seq = emit_notch_motion("close", std::nullopt);
  ++flags_.notch_drop_generation;
  flags_.notch_drop_hold = false;
  flags_.notch_drop_saving = false;
  window_->set_drop_view_visible(false);
  window_->set_ignores_mouse(true);
  // The seq ties the timer to this close: if close 7 is followed by open 8, the timer finds 8 and
  // does nothing. The controller must outlive the scheduled task.
  main_thread_.after(kNotchCloseFallback, [this, seq] { order_out_notch_panel(seq, "fallback"); });
}

void NotchPanelController::order_out_notch_panel(std::uint64_t seq, std::string_view) {
  if (!window_) {
    return;
  }
  auto last = last_motion();
  if (!last || last->seq != seq || last->phase != "close" || !window_->visible()) {
    return;
  }
  window_->order_out();
  window_->set_scroll_tracking(false);
}

void NotchPanelController::hide_notch_panel(std::string_view) {
  // The exchange lets just one of several simultaneous callers schedule the close.
  if (!flags_.notch_menu_bar_owned.exchange(false)) {
    return;
  }
  main_thread_.after(std::chrono::milliseconds(0), [this] {
    close_notch_panel();
    outlets_.set_menu_highlight(false);
  });
}

void NotchPanelController::end_notch_drop(std::uint64_t generation) {
  if (flags_.notch_drop_generation != generation) {
    return;
  }
  flags_.notch_drop_saving = false;
  flags_.notch_drop_pending = false;
  if (window_) {
    window_->set_drop_view_visible(false);
  }
  if (flags_.notch_drop_over_open) {
    outlets_.emit_drop("none", false);
  } else if (flags_.notch_menu_bar_owned) {
    hide_notch_panel("dismiss");
  } else {
    // A panel the item does not own is not closed here; the request is left in a flag.
    flags_.notch_dismiss_requested = true;
  }
  flags_.notch_drop_hold = false;
}

void NotchPanelController::focus_notch_panel() {
  if (window_ && window_->visible()) {
    window_->take_keyboard();
  }
}

void NotchPanelController::notch_haptic_tap() {
  if (window_) {
    window_->haptic_tap();
  }
}

void NotchPanelController::on_became_key() {
  flags_.notch_is_key = true;
}

void NotchPanelController::on_resigned_key(std::uint64_t now_ms) {
  flags_.notch_is_key = false;
  if (!flags_.notch_menu_bar_owned) {
    flags_.notch_resigned = true;
    return;
  }
  if (flags_.notch_pinned) {
    return;
  }
  // Stamped before hiding, and only when an owned, unpinned panel loses the keyboard.
  flags_.notch_last_close_ms = now_ms;
  hide_notch_panel("resigned key");
}

}  // namespace pagewell
