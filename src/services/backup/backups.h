#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/backup_settings.h"
#include "core/command_call.h"
#include "core/poisonable_mutex.h"
#include "services/backup/backup_system.h"
#include "services/result.h"

namespace pagewell::services {

enum class ArchiveKind { Backup, Export };

/// An archive being written under its hidden partial name.
struct OpenArchive {
  std::filesystem::path partial_path;
  std::filesystem::path final_path;
  int fd = -1;
  ArchiveKind kind = ArchiveKind::Backup;

  OpenArchive() = default;
  OpenArchive(std::filesystem::path partial, std::filesystem::path final_path, int fd,
              ArchiveKind kind);
  OpenArchive(OpenArchive&& other) noexcept;
  OpenArchive& operator=(OpenArchive&& other) noexcept;
  ~OpenArchive();
  void close();
};

/// The host's backup state: the settings record behind one lock, the open archives behind
/// another (never held together), and the archive id counter. Every method answers its
/// command's JSON or error text and may run on any worker.
class Backups {
 public:
  explicit Backups(BackupSystem system);

  Result<nlohmann::json> config_get();
  Result<nlohmann::json> config_set(const BackupPatch& patch);
  Result<nlohmann::json> pick_folder();
  Result<nlohmann::json> reset_folder();
  Result<nlohmann::json> reveal();

  Result<nlohmann::json> backup_begin(const std::string& stamp);
  Result<nlohmann::json> backup_failed(const std::string& message);
  Result<nlohmann::json> archive_save_begin(const std::string& name);
  Result<nlohmann::json> archive_write(const CommandCall& call);
  Result<nlohmann::json> archive_finish(std::uint32_t id, std::optional<std::uint32_t> unavailable);
  Result<nlohmann::json> archive_abort(std::uint32_t id);

  /// At start: deletes the export partials a crash left (listed in `pending`) and saves.
  void repair();
  /// When "main" starts loading a page: closes and deletes every open archive.
  void discard_open_archives();

  /// The usable backup folder, canonical; creates only the default folder.
  Result<std::filesystem::path> backup_folder();

 private:
  using Settings = PoisonableMutex<std::optional<Stored>>;
  using Table = PoisonableMutex<std::map<std::uint32_t, OpenArchive>>;

  Stored& loaded(std::optional<Stored>& slot);
  std::optional<std::string> save(const Stored& stored);
  Result<nlohmann::json> view();
  Result<std::filesystem::path> default_folder();
  // Takes the settings lock, loads, runs `change` and saves; the save's error text, if any.
  template <typename Change>
  std::optional<std::string> change_settings(Change change);
  void set_pending(const std::filesystem::path& path, bool add);
  Result<std::uint32_t> open_archive(const std::filesystem::path& partial,
                                     const std::filesystem::path& final_path, ArchiveKind kind);
  Result<OpenArchive> take_open_archive(std::uint32_t id);
  Result<nlohmann::json> finish_export(OpenArchive archive);
  Result<nlohmann::json> finish_backup(OpenArchive archive,
                                       std::optional<std::uint32_t> unavailable);

  BackupSystem system_;
  Settings settings_;
  Table archives_;
  std::atomic<std::uint32_t> next_id_{0};
};

/// Closes an archive's file and deletes its partial file when it is still a regular file.
void close_and_delete_partial(OpenArchive& archive);

}  // namespace pagewell::services
