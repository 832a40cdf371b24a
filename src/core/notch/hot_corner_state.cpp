#include "core/notch/hot_corner_state.h"

namespace pagewell {

bool HotCornerState::set_notch(bool on, bool drops) {
  std::lock_guard lock(mutex_);
  if (switches_.notch_on == on && switches_.notch_drops == drops) {
    return false;
  }
  switches_.notch_on = on;
  switches_.notch_drops = drops;
  ++notifications_;
  changed_.notify_all();
  return true;
}

bool HotCornerState::set_corner(bool on, bool bottom_right) {
  std::lock_guard lock(mutex_);
  if (switches_.corner_on == on && switches_.bottom_right == bottom_right) {
    return false;
  }
  switches_.corner_on = on;
  switches_.bottom_right = bottom_right;
  ++notifications_;
  changed_.notify_all();
  return true;
}

bool HotCornerState::set_drops(bool on) {
  std::lock_guard lock(mutex_);
  if (switches_.drops == on) {
    return false;
  }
  switches_.drops = on;
  ++notifications_;
  changed_.notify_all();
  return true;
}

HotCornerState::Switches HotCornerState::switches() const {
  std::lock_guard lock(mutex_);
  return switches_;
}

void HotCornerState::set_note_title(std::optional<std::string> title) {
  std::lock_guard lock(mutex_);
  note_title_ = std::move(title);
}

std::optional<std::string> HotCornerState::note_title() const {
  std::lock_guard lock(mutex_);
  return note_title_;
}

std::uint64_t HotCornerState::notifications() const {
  std::lock_guard lock(mutex_);
  return notifications_;
}

void HotCornerState::request_stop() {
  std::lock_guard lock(mutex_);
  stop_ = true;
  changed_.notify_all();
}

}  // namespace pagewell
