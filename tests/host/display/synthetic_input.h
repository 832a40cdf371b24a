#pragma once

#include <string_view>

#include "shell/window.h"

namespace pagewell::testing {

/// Keys held down with another key, as GDK modifier bits.
enum class Modifiers : unsigned { None = 0, Shift = 1u << 0 };

/// Makes `window` the active window with its web view focused, as a user's click on it does.
/// Answers whether GTK reports the window active.
bool activate_window(shell::Window& window);

/// Presses and releases the primary button at a point of the page, in CSS pixels of the view.
void click_at(shell::Window& window, double x, double y);

/// Presses and releases one key (a GDK key value such as GDK_KEY_End) on the focused window.
void press_key(shell::Window& window, unsigned keyval, Modifiers modifiers = Modifiers::None);

/// Types UTF-8 text one key at a time, each character as the key press that produces it. The
/// page takes keys in order but on a queue of their own, so a click sent next can overtake them:
/// wait for the typed text to arrive first.
void type_text(shell::Window& window, std::string_view text);

}  // namespace pagewell::testing
