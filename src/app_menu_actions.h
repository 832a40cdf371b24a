#pragma once

#include "core/app_context.h"
#include "core/app_menu.h"
#include "shell/application.h"

namespace pagewell {

/// Carries out a choice from the host's first menu bar in window "main".
void perform_menu_action(shell::Application& application, const AppContext& context,
                         MenuAction action);

}  // namespace pagewell
