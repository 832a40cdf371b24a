#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "services/move/move_rules.h"
#include "services/result.h"

namespace pagewell::services {

/// The marker file in the configuration folder that turns the offer off.
inline constexpr const char* kNoMoveMarker = "no-move-to-applications";

/// What the move needs of the system, so tests can stand in for each part.
struct MovePlatform {
  std::function<std::optional<std::filesystem::path>()> app_bundle_path;
  std::function<std::optional<std::filesystem::path>()> resolve_bundle_path;
  std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)>
      translocated_original_path;
  std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)>
      find_disk_image_mount;
  std::optional<std::filesystem::path> home;
  std::optional<std::filesystem::path> config_folder;
  /// The Applications folder shared by all users, used when it is writable.
  std::filesystem::path shared_applications = "/Applications";
  pid_t pid = 0;
  std::function<bool()> on_main_thread;
  /// Shows the offer and waits for the answer.
  std::function<MoveChoice()> ask;
  /// Shows one message with an OK button and waits for it.
  std::function<void(const std::string&)> show_alert;
  /// Moves an item to the trash; the error's description on failure.
  std::function<std::optional<std::string>(const std::filesystem::path&)> trash_item;
  /// Copies the bundle folder to the destination, leaving nothing there when it fails.
  std::function<Result<Done>(const std::filesystem::path& from, const std::filesystem::path& to)>
      copy_bundle;
  /// Clears the download quarantine mark of the copy; its outcome does not matter.
  std::function<void(const std::filesystem::path&)> clear_quarantine;
  std::function<Result<Done>(const std::filesystem::path&,
                             const std::optional<std::filesystem::path>&)>
      spawn_relaunch_script;
  /// Ends the process at once.
  std::function<void(int)> exit;
};

/// How the offer ended, for the caller's record and for tests.
enum class MoveOutcome {
  NotOffered,
  Skipped,
  NeverAskAgain,
  Failed,
  MovedNotRelaunched,
  Relaunching
};

/// Offers, at start-up, to move a bundle that runs from a temporary place into the
/// Applications folder, and on "Move" copies it there, trashes a Downloads original and
/// relaunches the copy, ending this process.
MoveOutcome offer_move_to_applications(const MovePlatform& platform);

}  // namespace pagewell::services
