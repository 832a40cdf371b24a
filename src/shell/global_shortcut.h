#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pagewell::shell {

/// The quick-note shortcut on X11: Mod is Control here, so Command+Option+N becomes Ctrl+Alt+N.
inline constexpr const char* kQuickNoteAccelerator = "<Ctrl><Alt>N";

/// Readies keybinder on the main thread; the reason when global keys cannot be grabbed here.
std::optional<std::string> prepare_global_shortcuts();

/// Grabs a key combination for the whole X display and calls `on_press` on the main thread for
/// each press. Gives the reason when the grab fails (another client holds the combination, or
/// the display is not X11).
std::optional<std::string> register_global_shortcut(const char* accelerator,
                                                    std::function<void()> on_press);

}  // namespace pagewell::shell
