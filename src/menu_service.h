#pragma once

#include "shell/application.h"
#include "shell/menu_bar.h"

namespace pagewell {

/// Registers the menu service the web client builds its menu bar with: "plugin:menu|new" keeps a
/// described menu under a resource id, "set_as_app_menu" shows it in window "main", and
/// "set_enabled", "set_checked", "set_text" and "set_accelerator" change one item by its id.
void register_menu_service(shell::Application& application, shell::MenuHandlers handlers);

}  // namespace pagewell
