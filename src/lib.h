#pragma once

#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/host_settings.h"
#include "shell/application.h"
#include "shell/window.h"

namespace pagewell {

/// The whole life of the host process: installs the panic log, builds the configuration, hands
/// a second launch to the running copy, builds the shell and window "main", then runs the event
/// loop. `arguments` are the command-line arguments after the program name. Never returns.
[[noreturn]] void run(const std::vector<std::string>& arguments);

/// One-time setup on the main thread, in order: the offer to move into an Applications folder
/// (when the host services are built in), the host's commands and services, the desktop
/// surfaces (drops, the notch panel, whose window is made on first show, the tray item and the
/// hot-corner thread with its quick-note tile), window "main" built
/// hidden with its saved geometry, link handlers and first menu bar, the 4-second show fallback,
/// the quick-note shortcut and the clean-up of old drops.
shell::Window& setup_app(shell::Application& application, const AppContext& context,
                         const HostSettings& settings,
                         const std::vector<std::string>& launch_links = {});

}  // namespace pagewell
