#pragma once

#include <memory>

#include "core/command_table.h"
#include "services/backup/backups.h"

namespace pagewell::services {

/// Adds the eleven backup and archive commands: worker commands that only window "main" may
/// call.
void register_backup_commands(CommandTable& table, std::shared_ptr<Backups> backups);

}  // namespace pagewell::services
