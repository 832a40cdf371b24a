#pragma once

#include <functional>
#include <vector>

#include "core/app_menu.h"

typedef struct _GtkWidget GtkWidget;

namespace pagewell::shell {

/// Builds a GTK menu bar from the menu model; choosing an item calls `on_action` with its action.
/// Accelerators are shown as labels only, so the page sees its shortcut keys first.
GtkWidget* build_menu_bar(const std::vector<Submenu>& menus,
                          std::function<void(MenuAction)> on_action);

}  // namespace pagewell::shell
