#include "services/move/move_rules.h"

#include <algorithm>

namespace pagewell::services {

bool is_inside_folder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::filesystem::path inner = path.lexically_normal(), outer = folder.lexically_normal();
  auto folder_end = outer.end();
  if (!outer.empty() && outer.filename().empty()) {
    --folder_end;  // a trailing slash ends in an empty component
  }
  auto [folder_at, path_at] = std::mismatch(outer.begin(), folder_end, inner.begin(), inner.end());
  return folder_at == folder_end && path_at != inner.end();
}

bool runs_from_downloads(const BundleSituation& situation) {
  if (!situation.home) {
    return false;
  }
  const std::filesystem::path& opened = situation.opened ? *situation.opened : *situation.bundle;
  return is_inside_folder(opened, *situation.home / "Downloads");
}

bool runs_from_temporary_place(const BundleSituation& situation) {
  if (!situation.bundle) {
    return false;
  }
  return situation.translocated || runs_from_downloads(situation) ||
         situation.disk_image_mount.has_value();
}

MoveChoice move_choice(bool move_pressed, bool dont_ask_again) {
  if (move_pressed) {
    return MoveChoice::Move;
  }
  return dont_ask_again ? MoveChoice::NeverAsk : MoveChoice::Skip;
}

}  // namespace pagewell::services
