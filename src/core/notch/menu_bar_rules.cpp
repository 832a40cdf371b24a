/*
 * Pure decisions behind the menu-bar item: its tooltip, its menu, what a click does and where the
 * panel opens. Nothing is kept here; callers pass in the remembered item state, the clock and the
 * screens, so the same input gives the same answer. For a tray that reports only a click point,
 * tray_item_rect supplies the rectangle that menu_bar_panel_layout then places the panel under.
 * The ids handed out by menu_bar_menu are the ones menu_bar_action understands, so the two lists
 * must change together.
 */
#include "core/notch/menu_bar_rules.h"

#include <algorithm>
#include <cmath>

namespace pagewell {
namespace {

constexpr double kItemSlack = 2;
constexpr double kSideMargin = 8;
constexpr double kPanelGap = 4;
constexpr double kWindowExtraHeight = 12;
constexpr double kRoomBelow = 20;
constexpr double kMinPanelHeight = 120;
constexpr double kMaxEarHeight = 30;
constexpr double kTrayItemSize = 24;

bool contains(const Rect& r, double x, double y) {
  return r.x <= x && x <= r.x + r.w && r.y <= y && y <= r.y + r.h;
}

double intersection_area(const Rect& a, const Rect& b) {
  double w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  double h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// Decodes one UTF-8 code point at `i`, moving past it; invalid bytes count as U+FFFD.
char32_t next_code_point(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  int length = lead < 0x80         ? 1
               : (lead >> 5) == 6  ? 2
               : (lead >> 4) == 14 ? 3
               : (lead >> 3) == 30 ? 4
                                   : 0;
  // A stray continuation byte or a sequence cut off by the end of the text uses up one byte, so
  // the caller's loop still advances.
  if (length == 0 || i + length > text.size()) {
    ++i;
    return 0xFFFD;
  }
  // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For
  // E2 80 A6 the code goes 0x2, 0x80, 0x2026.
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      // Only the lead is skipped, so the byte that broke the sequence is read again as a lead of
      // its own.
      ++i;
      return 0xFFFD;
    }
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return code;
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

std::string menu_bar_tooltip(const std::optional<std::string>& tooltip) {
  if (!tooltip) {
    return std::string(kMenuBarDefaultTooltip);
  }
  for (std::size_t i = 0; i < tooltip->size();) {
    // U+FFFD is not a space, so text with invalid bytes is kept. The text comes back untrimmed,
    // and an empty one never enters the loop and gets the default.
    if (!is_unicode_space(next_code_point(*tooltip, i))) {
      return *tooltip;
    }
  }
  return std::string(kMenuBarDefaultTooltip);
}

MenuBarApply decide_menu_bar_apply(const std::optional<MenuBarItemState>& remembered,
                                   bool item_exists, bool on, const MenuBarItemState& wanted) {
  using Kind = MenuBarApply::Kind;
  if (!on) {
    return {remembered ? Kind::Remove : Kind::Nothing};
  }
  if (!remembered || !item_exists) {
    return {Kind::Build, true, true};
  }
  if (*remembered == wanted) {
    return {};
  }
  // The states differ here, so at least one of the two flags is true.
  return {Kind::Update, remembered->daily != wanted.daily, remembered->tooltip != wanted.tooltip};
}

std::vector<MenuBarEntry> menu_bar_menu(bool daily) {
  std::vector<MenuBarEntry> menu{{"mb-open", "Open Pagewell"}, {"mb-new", "New Quick Note"}};
  if (daily) {
    menu.push_back({"mb-today", "Open Today\u2019s Note"});
  }
  menu.push_back({});
  menu.push_back({"mb-settings", "Settings\u2026"});
  menu.push_back({});
  menu.push_back({"mb-quit", "Quit Pagewell"});
  return menu;
}

std::optional<MenuBarAction> menu_bar_action(std::string_view id) {
  using Kind = MenuBarAction::Kind;
  if (id == "mb-open") {
    return MenuBarAction{Kind::Open, {}};
  }
  if (id == "mb-new") {
    return MenuBarAction{Kind::NewQuickNote, {}};
  }
  if (id == "mb-today") {
    return MenuBarAction{Kind::Command, "app.dailyNote"};
  }
  if (id == "mb-settings") {
    return MenuBarAction{Kind::Command, "app.settings"};
  }
  if (id == "mb-quit") {
    return MenuBarAction{Kind::Quit, {}};
  }
  return std::nullopt;
}

// The phase is checked as well as visibility because a closing panel stays visible until it is
// ordered out. The time check catches the click that itself took the keyboard from the panel:
// closed at 10000, a click at 10120 does nothing, one at 10400 shows it again.
MenuBarClick decide_menu_bar_click(const MenuBarPanelState& state, std::uint64_t now_ms) {
  if (state.panel_visible && state.menu_bar_owned && state.last_phase == "open") {
    return MenuBarClick::Hide;
  }
  // A clock that went backwards counts as no time at all.
  std::uint64_t since = now_ms > state.last_close_ms ? now_ms - state.last_close_ms : 0;
  if (state.last_close_ms != 0 && since < kMenuBarReopenGuardMs) {
    return MenuBarClick::None;
  }
  return MenuBarClick::Show;
}

std::optional<NotchShowRequest> menu_bar_panel_layout(const Rect& item, double px, double py,
                                                      const std::vector<ScreenInfo>& screens,
                                                      double flip_height) {
  Rect grown{item.x - kItemSlack, item.y - kItemSlack, item.w + 2 * kItemSlack,
             item.h + 2 * kItemSlack};
  Rect anchor = item;
  // A pointer off the item, beyond the slack, means the rectangle does not describe the place
  // clicked. The anchor then moves to the top of the pointer's screen, centred on the pointer; if
  // no screen holds the pointer, the item's rectangle stands.
  if (!contains(grown, px, py)) {
    for (const ScreenInfo& screen : screens) {
      if (contains(screen.frame, px, py)) {
        anchor = {px - item.w / 2, screen.frame.y, item.w, item.h};
        break;
      }
    }
  }
  double cx = anchor.x + anchor.w / 2;
  double cy = anchor.y + anchor.h / 2;
  const ScreenInfo* chosen = nullptr;
  for (const ScreenInfo& screen : screens) {
    if (contains(screen.frame, cx, cy)) {
      chosen = &screen;
      break;
    }
  }
  if (!chosen) {
    // Starting below zero lets a screen with no overlap win, so the result is empty only when
    // there are no screens.
    double best = -1;
    for (const ScreenInfo& screen : screens) {
      double area = intersection_area(screen.frame, anchor);
      if (area > best) {
        best = area;
        chosen = &screen;
      }
    }
  }
  if (!chosen) {
    return std::nullopt;
  }
  const Rect& s = chosen->frame;
  double width = std::max(std::min(s.w - 2 * kSideMargin, kNotchPanelMaxWidth), 0.0);
  double left = s.x + kSideMargin;
  // Kept at or above left because std::clamp needs ordered bounds. On a 1440-wide screen at x 0 a
  // 360-wide panel has its left edge between 8 and 1072.
  double right = std::max(s.x + s.w - kSideMargin - width, left);
  double x = std::clamp(cx - width / 2, left, right);
  double tab_width = std::min(anchor.w, width);
  double tab_x = std::clamp(anchor.x, x, std::max(x, x + width - tab_width));
  double top =
      std::min(std::max(s.y + std::max(chosen->menu_bar, 0.0), anchor.y + anchor.h), s.y + s.h) +
      kPanelGap;
  // The minimum is applied last and so wins over the room left below.
  double height =
      std::max(std::min(s.y + s.h - top - kRoomBelow, kNotchPanelMaxHeight), kMinPanelHeight);
  double ear = std::min(height, kMaxEarHeight);
  // The right ear takes what rounding leaves, so the ears always add up to the panel: 355 splits
  // into 177 and 178.
  double half = std::floor(width / 2);

  NotchShowRequest request;
  // The window is larger than the panel by the gap on both sides and the extra height below. With
  // flip_height 900, top 28 and height 420, the frame's y is 900 - 28 - 432 = 440.
  request.frame = {x - kPanelGap, flip_height - top - (height + kWindowExtraHeight),
                   width + 2 * kPanelGap, height + kWindowExtraHeight};
  NotchGeometry& g = request.geometry;
  g.panel = {kPanelGap, 0, width, height};
  // Subtracting the window's left edge turns the global tab position into window coordinates.
  g.zone = {tab_x - (x - kPanelGap), 0, tab_width, 0};
  g.ear_left = {kPanelGap, 0, half, ear};
  g.ear_right = {kPanelGap + half, 0, width - half, ear};
  g.inset = ear;
  g.notch = false;
  g.drop = false;
  g.menu_bar = true;
  return request;
}

Rect tray_item_rect(double x, double y, const std::vector<ScreenInfo>& screens) {
  for (const ScreenInfo& screen : screens) {
    if (contains(screen.frame, x, y)) {
      double height = screen.menu_bar > 0 ? screen.menu_bar : kTrayItemSize;
      return {x - kTrayItemSize / 2, screen.frame.y, kTrayItemSize, height};
    }
  }
  // With no screen under the click, the box starts at the click's own y.
  return {x - kTrayItemSize / 2, y, kTrayItemSize, kTrayItemSize};
}

}  // namespace pagewell
