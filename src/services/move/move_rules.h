#pragma once

#include <filesystem>
#include <optional>

namespace pagewell::services {

/// The user's answer to the offer to move the application.
enum class MoveChoice { Move, Skip, NeverAsk };

/// Whether `path` lies inside `folder`, comparing whole path components.
bool is_inside_folder(const std::filesystem::path& path, const std::filesystem::path& folder);

/// Where the running bundle was found, as far as the offer cares.
struct BundleSituation {
  /// The running bundle; nothing outside a bundle.
  std::optional<std::filesystem::path> bundle;
  /// Where it was opened from: the untranslocated place of a translocated bundle, else itself.
  std::optional<std::filesystem::path> opened;
  bool translocated = false;
  std::optional<std::filesystem::path> home;
  std::optional<std::filesystem::path> disk_image_mount;
};

/// Whether the bundle runs from a temporary place: translocated, in HOME/Downloads, or on a
/// disk image. Never outside a bundle.
bool runs_from_temporary_place(const BundleSituation& situation);

/// Whether the opened bundle sits in HOME/Downloads.
bool runs_from_downloads(const BundleSituation& situation);

/// The answer of the offer dialog: the move button moves whatever the box says.
MoveChoice move_choice(bool move_pressed, bool dont_ask_again);

}  // namespace pagewell::services
