#include "core/page_recovery.h"

namespace pagewell {

PageRecovery PageProcessRecovery::process_ended() {
  if (reloaded_) {
    return PageRecovery::ShowMessage;
  }
  reloaded_ = true;
  return PageRecovery::Reload;
}

void PageProcessRecovery::reloaded_by_person() {
  reloaded_ = false;
}

}  // namespace pagewell
