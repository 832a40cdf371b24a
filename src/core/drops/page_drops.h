#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/drops/capture_drop.h"
#include "core/drops/drop_table.h"

namespace pagewell {

/// Files dropped from other programs onto the page of window "main". The host hears of a drop
/// before WebKit hands it to the page, so the page asks for it from its own drop event and gets
/// it however long that event waited on a busy machine. Main thread only.
class PageDrops {
 public:
  explicit PageDrops(DropTable& drops) : drops_(drops) {}

  /// A drop onto the page, its files readable under `id` until the next drop. A drop without
  /// files only ends the one before, so a drop the page cannot read never takes older files.
  void offer(std::string id, std::vector<DropFile> files);
  /// The latest drop, once; none when it had no files or was already taken.
  std::optional<CaptureDrop> take();

 private:
  DropTable& drops_;
  std::string open_id_;
  std::optional<CaptureDrop> untaken_;
};

}  // namespace pagewell
