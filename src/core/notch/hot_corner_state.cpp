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

std::uint64_t HotCornerState::notifications() const {
  std::lock_guard lock(mutex_);
  return notifications_;
}

}  // namespace pagewell
