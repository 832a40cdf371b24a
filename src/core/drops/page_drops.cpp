#include "core/drops/page_drops.h"

#include <utility>

namespace pagewell {

void PageDrops::offer(std::string id, std::vector<DropFile> files) {
  // The files are the user's own, so ending a drop only stops their reading.
  if (!open_id_.empty()) {
    drops_.finish(open_id_, {});
    open_id_.clear();
  }
  untaken_.reset();
  if (files.empty()) {
    return;
  }
  CaptureDrop drop{std::move(id), std::move(files), std::nullopt, std::nullopt, std::nullopt};
  drops_.open(drop, {});
  open_id_ = drop.id;
  untaken_ = std::move(drop);
}

std::optional<CaptureDrop> PageDrops::take() {
  return std::exchange(untaken_, std::nullopt);
}

}  // namespace pagewell
