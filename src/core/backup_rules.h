#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagewell {

/// "Pagewell Backup ", the start of every backup file name.
inline constexpr std::string_view kBackupNamePrefix = "Pagewell Backup ";
/// The ending of a backup that lacks pages this device did not have.
inline constexpr std::string_view kIncompleteMark = " (incomplete)";
inline constexpr std::string_view kZipExtension = ".zip";
/// The name an export is offered under when the page proposes none that fits.
inline constexpr std::string_view kDefaultExportName = "Pagewell Export.zip";

/// "YYYY-MM-DD HHMMSS" with a month 1-12, a day 1-31, an hour 0-23 and minutes and seconds
/// 0-59; the day is not compared with the length of its month.
bool parse_backup_stamp(std::string_view stamp);

/// What a backup file name says: its stamp and whether every page made it in.
struct BackupName {
  std::string stamp;
  bool complete = true;
  bool operator==(const BackupName&) const = default;
};

/// Reads "Pagewell Backup <stamp>[ (incomplete)].zip", case-sensitive; nothing for any other
/// name.
std::optional<BackupName> parse_backup_name(std::string_view name);

/// The file name of a backup made at `stamp`.
std::string backup_file_name(std::string_view stamp, bool complete);

/// The hidden name an archive is written under until it is finished: "." + name + ".partial".
std::string partial_file_name(std::string_view final_name);

/// Whether a hidden name is the partial of a backup (".<backup name>.partial").
bool is_backup_partial_name(std::string_view name);

/// Whether a name is a hidden partial of any archive (".…partial").
bool is_partial_name(std::string_view name);

/// Not empty, not "." or "..", no "/", "\" or NUL, and shorter than 256 bytes.
bool is_safe_file_name(std::string_view name);

/// Absolute, with at least one part after the root, and no ".." part.
bool is_safe_folder_path(const std::filesystem::path& path);

/// Whether `path` names an entry right inside `folder` whose name is valid UTF-8 and a safe
/// file name, with no "." or ".." part anywhere.
bool is_safe_child(const std::filesystem::path& folder, const std::filesystem::path& path);

/// The name an export's save dialog proposes: the page's name when it is a safe file name
/// longer than 3 bytes ending in ".zip", else "Pagewell Export.zip".
std::string proposed_export_name(std::string_view name);

/// Reads the archive id of the header x-archive-id: an optional "+" and a decimal number up to
/// 4294967295, nothing else; nothing when the header does not read.
std::optional<std::uint32_t> parse_archive_id_header(std::string_view value);

/// The first `count` Unicode scalar values of a UTF-8 text.
std::string first_scalars(std::string_view text, std::size_t count);

bool is_valid_utf8(std::string_view bytes);

/// One backup found in a folder.
struct BackupEntry {
  std::string stamp;
  std::string file_name;
  bool complete = true;
  auto operator<=>(const BackupEntry&) const = default;
};

/// Keeps `keep` within 1 to 100, the bounds retention works with.
std::uint32_t retention_keep(std::uint32_t keep);

/// The backups retention deletes, oldest first: complete ones beyond `keep`, incomplete ones
/// older than the newest complete one, then the oldest incomplete ones beyond `keep`.
std::vector<BackupEntry> backups_to_delete(std::vector<BackupEntry> backups, std::uint32_t keep);

}  // namespace pagewell
