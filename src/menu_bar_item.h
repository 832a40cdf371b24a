#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/command_table.h"
#include "core/notch/menu_bar_mark.h"
#include "core/notch/menu_bar_rules.h"
#include "shell/application.h"
#include "shell/status_notifier_item.h"

namespace pagewell {

class DesktopSurfaces;

/// The item in the desktop's tray: shown, updated and removed as `menu_bar_set` asks, its menu
/// choices and its left click, which opens and closes the notch panel under it. Trays take no
/// drops and keep no highlight, so those parts of the item's feedback have nothing to act on.
class MenuBarItem {
 public:
  MenuBarItem(shell::Application& application, DesktopSurfaces& surfaces);
  ~MenuBarItem();

  /// Brings the item in line with a request. Main thread.
  void apply(bool on, const MenuBarItemState& wanted);
  /// A left click at (x, y), or where the pointer is when the tray says (0, 0). Main thread.
  void toggle_notch(int x, int y);
  /// A menu choice by entry id. Main thread.
  void on_menu(std::string_view id);
  /// The mark as drop feedback asks for it.
  void set_look(MenuBarMarkLook look);

  shell::StatusNotifierItem* item() { return item_.get(); }
  /// Whether the tray refused the item last built (no watcher, or its answer was an error).
  bool refused() const { return *item_failed_; }

 private:
  void run_action(const MenuBarAction& action);
  void dismiss_panel();

  shell::Application& application_;
  DesktopSurfaces& surfaces_;
  std::mutex mutex_;
  std::optional<MenuBarItemState> remembered_;
  std::unique_ptr<shell::StatusNotifierItem> item_;
  // Set when the tray refused the item; the next request builds it again.
  std::shared_ptr<bool> item_failed_ = std::make_shared<bool>(false);
};

/// Adds `menu_bar_set`, which answers at once and hands the work to the main thread.
void register_menu_bar_command(CommandTable& table, shell::Application& application,
                               MenuBarItem& item);

}  // namespace pagewell
