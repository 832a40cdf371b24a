#pragma once

#include "core/command_table.h"
#include "shell/application.h"

namespace pagewell {

/// Adds the token store and update commands to the command table; all run on the workers.
void register_service_commands(CommandTable& table, shell::Application& application);

}  // namespace pagewell
