#pragma once

#include "services/backup/backup_system.h"
#include "shell/main_thread.h"

namespace pagewell::services {

/// The backup commands' system on Linux: the XDG configuration and Documents folders, GTK
/// file choosers on window "main" (run on the main thread while the worker waits), the file
/// manager's "show items" over D-Bus with the folder's default handler as the fallback, and
/// the standard error stream for diagnostics.
BackupSystem linux_backup_system(std::filesystem::path config_folder,
                                 shell::MainThreadPoster poster);

/// The user's Documents folder: the XDG user folder, else "Documents" in the home folder.
Result<std::filesystem::path> documents_folder();

/// Shows a file selected (or a folder) in the file manager.
Result<Done> reveal_in_file_manager(const std::filesystem::path& path);

}  // namespace pagewell::services
