#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/notch/menu_bar_rules.h"

namespace pagewell::shell {

/// What the tray asks of the host.
struct TrayHandlers {
  /// A menu entry was chosen, by its id ("mb-open" and the others).
  std::function<void(std::string_view id)> on_menu;
  /// A left click; (x, y) where the tray says it was, (0, 0) when it does not say.
  std::function<void(int x, int y)> on_activate;
  /// Registration with the tray host failed, with the reason.
  std::function<void(const std::string& error)> on_failure;
};

/// An item in the desktop's tray: a StatusNotifierItem on the session bus with its menu over
/// dbusmenu. It registers with the StatusNotifierWatcher when made and again whenever a watcher
/// appears. Main thread only.
class StatusNotifierItem {
 public:
  /// Connects and exports the item; none with `error` filled when there is no session bus.
  static std::unique_ptr<StatusNotifierItem> create(const std::string& tooltip,
                                                    std::vector<MenuBarEntry> menu,
                                                    TrayHandlers handlers, std::string& error);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  void set_tooltip(const std::string& tooltip);
  void set_menu(std::vector<MenuBarEntry> menu);
  /// The mark's pixels, 32 x 36 ARGB in network order.
  void set_icon(std::vector<std::uint8_t> argb);
  /// Whether a watcher accepted the item and no failure came since.
  bool registered() const;
  /// The item's bus name, as given to the watcher.
  const std::string& bus_name() const;

  struct Bus;

 private:
  explicit StatusNotifierItem(std::unique_ptr<Bus> bus);
  std::unique_ptr<Bus> bus_;
};

}  // namespace pagewell::shell
