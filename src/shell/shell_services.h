#pragma once

#include <string>
#include <vector>

#include "core/app_context.h"
#include "shell/application.h"

namespace pagewell::shell {

/// What the shell's service commands report about this run.
struct ShellServiceSettings {
  AppIdentity identity;
  /// The "pagewell:" links the process was launched with.
  std::vector<std::string> launch_urls;
};

/// Registers the shell's service commands ("plugin:<service>|<command>") that the web client
/// calls: events, app information, window services, the opener, deep links, process restart and
/// resources. The bridge checks each call against the window grants before it gets here.
void register_shell_services(Application& application, const ShellServiceSettings& settings);

}  // namespace pagewell::shell
