#include "services/move/move_to_applications.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

namespace pagewell::services {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMovedText =
    "Pagewell is in the Applications folder now. Open it from there.";

// Answers the target folder: the shared one when a probe folder can be made in it, else the
// user's own, created when missing.
Result<fs::path> choose_target_folder(const MovePlatform& platform) {
  fs::path probe =
      platform.shared_applications / (".pagewell-write-test-" + std::to_string(platform.pid));
  if (mkdir(probe.c_str(), 0777) == 0) {
    rmdir(probe.c_str());
    return platform.shared_applications;
  }
  if (!platform.home) {
    return Error{"no home folder"};
  }
  fs::path target = *platform.home / "Applications";
  std::error_code error;
  fs::create_directories(target, error);
  if (error) {
    return Error{error.message()};
  }
  return target;
}

void write_marker(const std::optional<fs::path>& marker) {
  if (!marker) {
    return;
  }
  std::error_code ignored;
  fs::create_directories(marker->parent_path(), ignored);
  std::ofstream{*marker};
}

MoveOutcome report(const MovePlatform& platform, const std::string& reason) {
  platform.show_alert("Pagewell could not be moved: " + reason);
  return MoveOutcome::Failed;
}

MoveOutcome move(const MovePlatform& platform, const BundleSituation& situation) {
  const fs::path& opened = *situation.opened;
  fs::path name = opened.filename();
  if (name.empty()) {
    return report(platform, "no file name");
  }
  auto target = choose_target_folder(platform);
  if (!target) {
    return report(platform, target.error());
  }
  fs::path destination = *target / name;
  std::error_code error;
  if (fs::exists(destination, error)) {
    if (auto trash_error = platform.trash_item(destination)) {
      return report(platform, "cannot replace " + destination.string() + ": " + *trash_error);
    }
  }
  if (auto copied = platform.copy_bundle(*situation.bundle, destination); !copied) {
    return report(platform, "copy to " + target->string() + " failed");
  }
  platform.clear_quarantine(destination);
  if (runs_from_downloads(situation)) {
    platform.trash_item(opened);
  }
  if (auto started = platform.spawn_relaunch_script(destination, situation.disk_image_mount);
      !started) {
    platform.show_alert(kMovedText);
    return MoveOutcome::MovedNotRelaunched;
  }
  platform.exit(0);
  return MoveOutcome::Relaunching;
}

}  // namespace

MoveOutcome offer_move_to_applications(const MovePlatform& platform) {
  BundleSituation situation;
  situation.bundle = platform.app_bundle_path();
  if (!situation.bundle) {
    return MoveOutcome::NotOffered;
  }
  situation.opened = platform.resolve_bundle_path();
  if (!situation.opened) {
    situation.opened = situation.bundle;
  }
  situation.translocated = platform.translocated_original_path(*situation.bundle).has_value();
  situation.home = platform.home;
  situation.disk_image_mount = platform.find_disk_image_mount(*situation.opened);
  if (!runs_from_temporary_place(situation)) {
    return MoveOutcome::NotOffered;
  }
  std::optional<fs::path> marker;
  if (platform.config_folder) {
    marker = *platform.config_folder / kNoMoveMarker;
    std::error_code error;
    if (fs::exists(*marker, error)) {
      return MoveOutcome::NotOffered;
    }
  }
  if (!platform.on_main_thread()) {
    return MoveOutcome::NotOffered;
  }
  switch (platform.ask()) {
    case MoveChoice::Skip:
      return MoveOutcome::Skipped;
    case MoveChoice::NeverAsk:
      write_marker(marker);
      return MoveOutcome::NeverAskAgain;
    case MoveChoice::Move:
      break;
  }
  return move(platform, situation);
}

}  // namespace pagewell::services
