#pragma once

#include <string_view>
#include <utility>

#include "shell/window.h"

namespace pagewell::testing {

/// Keys held down with another key, as GDK modifier bits.
enum class Modifiers : unsigned { None = 0, Shift = 1u << 0, Control = 1u << 2, Alt = 1u << 3 };

constexpr Modifiers operator|(Modifiers a, Modifiers b) {
  return static_cast<Modifiers>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

/// Makes `window` the active window with its web view focused, as a user's click on it does.
/// Answers whether GTK reports the window active.
bool activate_window(shell::Window& window);

/// Presses and releases the primary button at a point of the page, in CSS pixels of the view.
void click_at(shell::Window& window, double x, double y);

/// Presses and releases the secondary button at a point of the page, in CSS pixels of the view.
void secondary_click_at(shell::Window& window, double x, double y);

/// Presses and releases one key (a GDK key value such as GDK_KEY_End) on the focused window.
void press_key(shell::Window& window, unsigned keyval, Modifiers modifiers = Modifiers::None);

/// Types UTF-8 text one key at a time, each character as the key press that produces it. The
/// page takes keys in order but on a queue of their own, so a click sent next can overtake them:
/// wait for the typed text to arrive first.
void type_text(shell::Window& window, std::string_view text);

/// Moves the real pointer of the X server to a point of the screen, as a person's hand does, so
/// that grabs of the window manager see it (synthetic GTK events never reach them).
void move_real_pointer(int x_root, int y_root);

/// Presses or releases the real primary button of the X server where the pointer is.
void set_real_button(bool down);

/// Where the window's top-left corner is on the screen, frame excluded.
std::pair<int, int> window_origin(shell::Window& window);

/// A point of the page, in CSS pixels of the view, on the screen.
std::pair<int, int> page_point_on_screen(shell::Window& window, double x, double y);

}  // namespace pagewell::testing
