#include "synthetic_input.h"

#include <glib.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host_under_test.h"

namespace pagewell::testing {
namespace {

static_assert(static_cast<unsigned>(Modifiers::Shift) == GDK_SHIFT_MASK);
static_assert(static_cast<unsigned>(Modifiers::Control) == GDK_CONTROL_MASK);
static_assert(static_cast<unsigned>(Modifiers::Alt) == GDK_MOD1_MASK);

GdkSeat* default_seat() {
  return gdk_display_get_default_seat(gdk_display_get_default());
}

// GTK hands key events to the toplevel, which passes them on to its focus widget, so they are
// sent there, with the key code the keyboard map gives, since WebKit reads `code` from it.
void send_key_event(GtkWindow* toplevel, GdkEventType type, unsigned keyval, unsigned state) {
  GdkEvent* event = gdk_event_new(type);
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(toplevel))));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.state = state;
  event->key.keyval = keyval;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                        keyval, &keys, &count) &&
      count > 0) {
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    event->key.group = static_cast<guint8>(keys[0].group);
  }
  g_free(keys);
  gdk_event_set_device(event, gdk_seat_get_keyboard(default_seat()));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

void send_button_event(GtkWidget* view, GdkEventType type, double x, double y,
                       unsigned button = 1) {
  GdkWindow* surface = gtk_widget_get_window(view);
  GdkEvent* event = gdk_event_new(type);
  event->button.window = GDK_WINDOW(g_object_ref(surface));
  event->button.send_event = TRUE;
  event->button.x = x;
  event->button.y = y;
  int origin_x = 0, origin_y = 0;
  gdk_window_get_origin(surface, &origin_x, &origin_y);
  event->button.x_root = origin_x + x;
  event->button.y_root = origin_y + y;
  event->button.button = button;
  event->button.time = GDK_CURRENT_TIME;
  event->button.state = type == GDK_BUTTON_RELEASE ? (GDK_BUTTON1_MASK << (button - 1)) : 0;
  gdk_event_set_device(event, gdk_seat_get_pointer(default_seat()));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

void send_motion_event(GtkWidget* view, double x, double y) {
  GdkWindow* surface = gtk_widget_get_window(view);
  GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
  event->motion.window = GDK_WINDOW(g_object_ref(surface));
  event->motion.send_event = TRUE;
  event->motion.x = x;
  event->motion.y = y;
  event->motion.time = GDK_CURRENT_TIME;
  gdk_event_set_device(event, gdk_seat_get_pointer(default_seat()));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// Runs the main loop briefly between events, so GTK and WebKit dispatch them at a person's pace.
void settle() {
  pump_for(std::chrono::milliseconds(8));
}

}  // namespace

bool activate_window(shell::Window& window) {
  GtkWindow* toplevel = window.native();
  window.show();
  // Under Xvfb there is no window manager, so GDK moves the X input focus itself.
  gtk_window_present(toplevel);
  gtk_widget_grab_focus(GTK_WIDGET(window.web_view().native()));
  return pump_until([&] { return gtk_window_is_active(toplevel) == TRUE; }, 2s);
}

void click_at(shell::Window& window, double x, double y) {
  GtkWidget* view = GTK_WIDGET(window.web_view().native());
  send_motion_event(view, x, y);
  settle();
  send_button_event(view, GDK_BUTTON_PRESS, x, y);
  settle();
  send_button_event(view, GDK_BUTTON_RELEASE, x, y);
  settle();
}

void secondary_click_at(shell::Window& window, double x, double y) {
  GtkWidget* view = GTK_WIDGET(window.web_view().native());
  send_motion_event(view, x, y);
  settle();
  send_button_event(view, GDK_BUTTON_PRESS, x, y, 3);
  settle();
  send_button_event(view, GDK_BUTTON_RELEASE, x, y, 3);
  settle();
}

void press_key(shell::Window& window, unsigned keyval, Modifiers modifiers) {
  auto state = static_cast<unsigned>(modifiers);
  send_key_event(window.native(), GDK_KEY_PRESS, keyval, state);
  send_key_event(window.native(), GDK_KEY_RELEASE, keyval, state);
  settle();
}

void type_text(shell::Window& window, std::string_view text) {
  for (const char* at = text.data(); at < text.data() + text.size(); at = g_utf8_next_char(at)) {
    gunichar character = g_utf8_get_char(at);
    unsigned keyval = character == '\n' ? GDK_KEY_Return : gdk_unicode_to_keyval(character);
    bool shifted = g_unichar_isupper(character);
    press_key(window, keyval, shifted ? Modifiers::Shift : Modifiers::None);
  }
}

std::pair<int, int> window_origin(shell::Window& window) {
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window.native())), &x, &y);
  return {x, y};
}

std::pair<int, int> page_point_on_screen(shell::Window& window, double x, double y) {
  // Button events are given in the view's own window coordinates, so that window's origin is
  // where the page's CSS pixels start.
  int origin_x = 0, origin_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window.web_view().native())), &origin_x,
                        &origin_y);
  return {origin_x + static_cast<int>(x), origin_y + static_cast<int>(y)};
}

}  // namespace pagewell::testing
