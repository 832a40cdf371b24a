#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "services/update/pending_update.h"

namespace pagewell::services {

/// Makes the updater for one check, with the command's own time-out and executable path.
using UpdaterFactory = std::function<Result<Updater>()>;

/// Answers the pending update's {version, notes} without asking the server; otherwise checks,
/// downloads and verifies a newer version and keeps it pending. Null when there is none.
Result<nlohmann::json> update_check(PendingUpdate& pending, const UpdaterFactory& make_updater);

/// What installing and relaunching needs of the system.
struct InstallAndRelaunchSteps {
  std::function<Result<Done>(const UpdateRecord&, std::string_view archive)> install;
  std::function<std::optional<std::filesystem::path>()> resolve_bundle_path;
  std::function<Result<Done>(const std::filesystem::path& bundle)> spawn_relaunch_script;
  /// Asks the shell to end the process with this exit code once the event loop can.
  std::function<void(int exit_code)> request_exit;
};

/// Installs the pending update, starts the relaunch script and asks to exit with status 0;
/// null once the exit is requested. Each download installs at most once.
Result<nlohmann::json> update_install_and_relaunch(PendingUpdate& pending,
                                                   const InstallAndRelaunchSteps& steps);

}  // namespace pagewell::services
