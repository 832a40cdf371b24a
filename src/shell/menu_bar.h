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

/// The name under which a built menu bar keeps its accelerator group (a GtkAccelGroup), which
/// the window it is placed in attaches.
inline constexpr const char* kMenuBarKeys = "pagewell-menu-bar-keys";

/// Builds a GTK menu bar from the menu model. Its items' accelerators are in the group under
/// `kMenuBarKeys`; the window hands keys to the page first, so they act only on keys the page
/// leaves unhandled.
GtkWidget* build_menu_bar(const std::vector<Submenu>& menus, const MenuHandlers& handlers);

}  // namespace pagewell::shell
