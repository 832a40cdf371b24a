#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/notch/notch_zones.h"

namespace pagewell {

inline constexpr std::string_view kMenuBarItemId = "menu-bar";
inline constexpr std::string_view kMenuBarDefaultTooltip = "Pagewell";
inline constexpr std::uint64_t kMenuBarReopenGuardMs = 400;

/// The tooltip a `menu_bar_set` asks for: the text as given, "Pagewell" when absent or blank
/// (any Unicode white space).
std::string menu_bar_tooltip(const std::optional<std::string>& tooltip);

/// What the host keeps of the item it last built.
struct MenuBarItemState {
  bool daily = false;
  std::string tooltip;
  bool operator==(const MenuBarItemState&) const = default;
};

/// How to bring the item in line with a request.
struct MenuBarApply {
  enum class Kind : std::uint8_t { Nothing, Remove, Build, Update };
  Kind kind = Kind::Nothing;
  bool menu_changed = false;
  bool tooltip_changed = false;
  bool operator==(const MenuBarApply&) const = default;
};

/// `remembered` is the state of the last item built, `item_exists` whether the tray still
/// shows one.
MenuBarApply decide_menu_bar_apply(const std::optional<MenuBarItemState>& remembered,
                                   bool item_exists, bool on, const MenuBarItemState& wanted);

/// One entry of the item's menu; an empty id is a separator.
struct MenuBarEntry {
  std::string id;
  std::string label;
  bool operator==(const MenuBarEntry&) const = default;
};

/// The menu in order: open, new quick note, today's note only when `daily`, settings, quit.
std::vector<MenuBarEntry> menu_bar_menu(bool daily);

/// What a menu choice asks of the main thread.
struct MenuBarAction {
  enum class Kind : std::uint8_t { Open, NewQuickNote, Command, Quit };
  Kind kind = Kind::Open;
  /// The app command of `Command`: "app.dailyNote" or "app.settings".
  std::string command;
  bool operator==(const MenuBarAction&) const = default;
};

/// The action of a menu entry id; none for ids the menu does not have.
std::optional<MenuBarAction> menu_bar_action(std::string_view id);

/// What a left click on the item does to the notch panel.
enum class MenuBarClick : std::uint8_t { Show, Hide, None };

struct MenuBarPanelState {
  bool panel_visible = false;
  bool menu_bar_owned = false;
  /// The phase of the last motion record, "open" or "close"; empty before the first.
  std::string last_phase;
  /// When the panel last closed by losing the keyboard; 0 for never.
  std::uint64_t last_close_ms = 0;
};

/// Hide an open panel the item owns; nothing within 400 ms of a close; show otherwise.
MenuBarClick decide_menu_bar_click(const MenuBarPanelState& state, std::uint64_t now_ms);

/// The panel under the item: at most 360 wide, 120 to 420 high, centred under the item and 8
/// points from the screen's sides. `item` and the pointer are in global display coordinates;
/// the frame is flipped by `flip_height`. None without screens.
std::optional<NotchShowRequest> menu_bar_panel_layout(const Rect& item, double px, double py,
                                                      const std::vector<ScreenInfo>& screens,
                                                      double flip_height);

/// The item's rectangle for a tray that reports only where it was clicked: a 24-point box
/// centred on the click at the top of the screen that holds it, as high as that screen's top
/// panel (24 without one).
Rect tray_item_rect(double x, double y, const std::vector<ScreenInfo>& screens);

}  // namespace pagewell
