#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "services/result.h"

namespace pagewell::services {

/// The shell script that waits for the old process ($1) for at most 300 probes 0.1 s apart,
/// starts the bundle ($2) and, given a mount point ($3), unmounts it a second later.
std::string_view relaunch_script();

/// Starts the relaunch script detached: /bin/sh in a process group of its own, its standard
/// streams on /dev/null, not waited for. Paths reach the script only as positional arguments.
Result<Done> spawn_relaunch_script(const std::filesystem::path& bundle,
                                   const std::optional<std::filesystem::path>& mount_point);

}  // namespace pagewell::services
