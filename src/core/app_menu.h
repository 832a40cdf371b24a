#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pagewell {

/// What choosing a menu item does.
enum class MenuAction {
  None,
  About,
  HideApp,
  Quit,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  Minimize,
  Zoom,
  ToggleFullScreen,
};

/// One entry of a submenu; a separator has no title.
struct MenuEntry {
  std::string title;
  MenuAction action = MenuAction::None;
  /// Shown beside the title only: the page's own shortcut table handles the keys.
  std::string accelerator_label;
  /// False for items this platform cannot carry out, shown greyed out.
  bool enabled = true;
  /// For a page's own item: the id its page is told when it is chosen.
  std::string id;
  bool checkable = false;
  bool checked = false;
  /// A nested submenu's entries; `submenu` tells an empty one from an item.
  bool submenu = false;
  std::vector<MenuEntry> children;

  bool is_separator() const { return title.empty() && !submenu; }
};

struct Submenu {
  std::string title;
  std::vector<MenuEntry> entries;
};

/// The host's first menu bar, before the web client sets its own: "Pagewell" (nine entries),
/// "Edit" (seven) and "Window" (three).
std::vector<Submenu> build_app_menu(std::string_view app_name);

}  // namespace pagewell
