#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/durable_file.h"
#include "services/result.h"

namespace pagewell::services {

/// What a file dialog gave: nothing (cancelled), a path, or the dialog's error text.
struct DialogChoice {
  enum class Outcome { Cancelled, Chosen, Failed };
  Outcome outcome = Outcome::Cancelled;
  std::filesystem::path path;
  std::string error;
};

/// The folder chooser of the backup settings, shown on window "main".
struct FolderDialogRequest {
  std::string title;
  std::optional<std::filesystem::path> start_folder;
};

/// The save chooser of an export, shown on window "main"; it asks before replacing a file.
struct SaveDialogRequest {
  std::optional<std::filesystem::path> start_folder;
  std::string proposed_name;
  std::string filter_name;
  std::string filter_pattern;
};

/// The system around the backup commands: folders, clock, dialogs, the file manager and the
/// file calls that keep data. Each call may come from any worker thread.
struct BackupSystem {
  /// The app's configuration folder, or the path service's error text.
  std::function<Result<std::filesystem::path>()> config_folder;
  /// The user's Documents folder, or the path service's error text.
  std::function<Result<std::filesystem::path>()> documents_folder;
  /// Milliseconds since the Unix epoch.
  std::function<std::uint64_t()> now_ms;
  /// Waits for the folder chooser; never called with a lock held.
  std::function<DialogChoice(const FolderDialogRequest&)> choose_folder;
  /// Waits for the save chooser; never called with a lock held.
  std::function<DialogChoice(const SaveDialogRequest&)> choose_save_path;
  /// Shows a file selected, or a folder, in the file manager.
  std::function<Result<Done>(const std::filesystem::path&)> reveal;
  FileSyncCalls files = system_file_sync_calls();
  /// Where the diagnostic line of discarded archives goes.
  std::function<void(const std::string&)> log;
};

}  // namespace pagewell::services
