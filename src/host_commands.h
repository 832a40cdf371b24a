#pragma once

#include "shell/application.h"

namespace pagewell {

/// Brings window "main" forward: shows it, un-minimises it and gives it the focus.
void show_main_window(shell::Application& application);

/// Brings "main" forward and asks the web client for a quick note (`fresh`: a new one).
void open_quick_note(shell::Application& application, bool fresh);

/// Puts the host's own commands into the application's command table, then those of the host
/// services when they are built into this executable.
void register_host_commands(shell::Application& application);

}  // namespace pagewell
