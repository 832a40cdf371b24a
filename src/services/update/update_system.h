#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "services/update/update_commands.h"

namespace pagewell::services {

/// How long one update request may take.
inline constexpr std::chrono::seconds kUpdateRequestTimeout{300};

/// The updater settings this build ships with: its endpoint, public key and version, https only.
UpdaterSettings shipped_updater_settings();

/// The executable of the bundle to update: the resolved bundle, "Contents/MacOS" and the
/// running executable's name; nothing outside a bundle.
std::optional<std::filesystem::path> update_executable_path();

/// Makes updaters from these settings with the request time-out and executable path above.
UpdaterFactory make_updater_factory(UpdaterSettings settings, HttpClient& http);

/// The real install, bundle lookup and relaunch script; `request_exit` ends the process.
InstallAndRelaunchSteps system_install_steps(std::function<void(int)> request_exit);

}  // namespace pagewell::services
