#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagewell {

/// The file the backup settings live in, inside the app's configuration folder.
inline constexpr std::string_view kBackupSettingsFile = "backup.json";
/// The folder backups go to when the user chose none, inside the Documents folder.
inline constexpr std::string_view kDefaultBackupFolderName = "Pagewell Backups";

/// Everything the host keeps about scheduled backups, in the order of the file.
struct Stored {
  bool enabled = false;
  std::string frequency = "daily";
  std::uint32_t keep = 7;
  bool media = false;
  std::optional<std::filesystem::path> folder;
  std::optional<std::uint64_t> last_backup_at;
  std::optional<std::string> last_error;
  std::optional<std::string> last_file;
  std::optional<std::uint32_t> last_unavailable;
  /// Partial export files still open; the next start deletes what a crash left.
  std::vector<std::filesystem::path> pending;

  bool operator==(const Stored&) const = default;
};

/// Reads the settings file strictly: an object or a positional array, unknown keys skipped.
/// A repeated field, a wrong type or range, or trailing content makes the whole file broken,
/// and a broken file reads as all defaults.
Stored read_stored(std::string_view text);

/// The file's bytes: two-space indent, one field a line, no final line break. Nothing when a
/// path is not valid UTF-8, which the file cannot hold.
std::optional<std::string> write_stored(const Stored& stored);

/// The settings as the web client sees them (the host's JSON answers keep their keys sorted):
/// `folder` never null (the default folder when none was chosen), `defaultFolder`, and `pending`
/// left out.
nlohmann::json backup_config_view(const Stored& stored,
                                  const std::filesystem::path& default_folder);

/// A change to the settings from the web client.
struct BackupPatch {
  std::optional<bool> enabled;
  std::optional<std::string> frequency;
  std::optional<std::int64_t> keep;
  std::optional<bool> media;
};

/// Reads a patch; the reason text in the dispatcher's words when a value has the wrong type.
struct PatchReading {
  std::optional<BackupPatch> patch;
  std::string error;
};
PatchReading read_backup_patch(const nlohmann::json& value);

/// Applies a patch: only "daily" or "weekly" change the frequency, `keep` is held to 1-100.
void apply_backup_patch(Stored& stored, const BackupPatch& patch);

}  // namespace pagewell
