#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "services/update/updater.h"

namespace pagewell::services {

/// A downloaded update with its verified archive, waiting to be installed.
struct PendingDownload {
  UpdateRecord update;
  std::string archive;
};

/// The process's one pending update; the lock is held only to look, take or replace, never
/// across network or disk work.
class PendingUpdate {
 public:
  /// A copy of the pending update's record, if any.
  std::optional<UpdateRecord> peek() const;
  /// Takes the pending download out, leaving nothing pending.
  std::optional<PendingDownload> take();
  /// Makes this download the pending one, discarding whatever was pending.
  void replace(PendingDownload download);

 private:
  mutable std::mutex mutex_;
  std::optional<PendingDownload> pending_;
};

}  // namespace pagewell::services
