#include "services/update/pending_update.h"

#include <utility>

namespace pagewell::services {

std::optional<UpdateRecord> PendingUpdate::peek() const {
  std::lock_guard lock(mutex_);
  if (!pending_) {
    return std::nullopt;
  }
  return pending_->update;
}

std::optional<PendingDownload> PendingUpdate::take() {
  std::lock_guard lock(mutex_);
  std::optional<PendingDownload> taken = std::move(pending_);
  pending_.reset();
  return taken;
}

void PendingUpdate::replace(PendingDownload download) {
  std::optional<PendingDownload> discarded;
  std::lock_guard lock(mutex_);
  discarded = std::exchange(pending_, std::move(download));
}

}  // namespace pagewell::services
