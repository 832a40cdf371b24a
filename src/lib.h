#pragma once

#include "core/app_context.h"
#include "core/host_settings.h"
#include "shell/application.h"
#include "shell/window.h"

namespace pagewell {

/// The whole life of the host process: builds the configuration, the shell and window "main",
/// then runs the event loop. Ends the process; never returns.
[[noreturn]] void run();

/// One-time setup on the main thread: builds window "main" hidden from its configuration
/// entry, loads the web client into it and makes sure it is shown after 4 seconds at the latest.
shell::Window& setup_app(shell::Application& application, const AppContext& context,
                         const HostSettings& settings);

}  // namespace pagewell
