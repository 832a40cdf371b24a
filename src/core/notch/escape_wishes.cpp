#include "core/notch/escape_wishes.h"

#include <cstdio>

namespace pagewell {

void EscapeWishes::set_escape_wanted(EscapeOwner owner, bool on) {
  std::lock_guard lock(mutex_);
  (owner == EscapeOwner::Tile ? tile_ : notch_) = on;
  bool wanted = tile_ || notch_;
  if (wanted == grabbed_) {
    return;
  }
  std::string error;
  bool done = wanted ? key_.grab(error) : key_.release(error);
  if (done) {
    grabbed_ = wanted;
  } else {
    std::fprintf(stderr, "[pagewell] hot corner: Escape hotkey: %s\n", error.c_str());
  }
}

}  // namespace pagewell
