#pragma once

#include <cstdint>
#include <vector>

namespace pagewell {

inline constexpr int kMenuBarMarkWidth = 32;
inline constexpr int kMenuBarMarkHeight = 36;

/// How the item's mark looks: as it is, dimmed while a drop saves, or the outcome symbol.
enum class MenuBarMarkLook : std::uint8_t { Normal, Dimmed, Check, Cross };

/// The product's mark, a page with a folded corner in one light colour on transparency, as
/// 32 x 36 pixels of ARGB in network byte order (the order tray hosts read pixmaps in).
std::vector<std::uint8_t> menu_bar_mark_argb(MenuBarMarkLook look);

}  // namespace pagewell
