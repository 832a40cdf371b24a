#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/app_menu.h"

typedef struct _GtkWidget GtkWidget;

namespace pagewell::shell {

/// What choosing a menu entry does: a standard item runs its action, a page item tells the
/// page its id.
struct MenuHandlers {
  std::function<void(MenuAction)> on_action;
  std::function<void(const std::string& id)> on_item;
};

/// Builds a GTK menu bar from the menu model. Accelerators are shown as labels only, so the
/// page sees its shortcut keys first.
GtkWidget* build_menu_bar(const std::vector<Submenu>& menus, const MenuHandlers& handlers);

}  // namespace pagewell::shell
