// clang-format off
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "desktop_surfaces.h"
#include "host_under_test.h"
#include "synthetic_input.h"

#include <gdk/gdkx.h>
#include <X11/extensions/shape.h>
// clang-format on

namespace pagewell::testing {
namespace {

namespace fs = std::filesystem;

// The panel hangs from the top edge of the 1920 x 1080 screen: frames are bottom-left based.
constexpr int kScreenHeight = 1080;
constexpr int kPanelX = 300;
constexpr int kPanelTop = 0;

NotchShowRequest panel_request(bool drop = false, bool menu_bar = false) {
  NotchShowRequest request;
  request.frame = {kPanelX, double(kScreenHeight - kPanelTop - 420), 360, 420};
  request.geometry.panel = {0, 0, 360, 200};
  request.geometry.zone = {150, 0, 60, 0};
  request.geometry.drop = drop;
  request.geometry.menu_bar = menu_bar;
  return request;
}

GtkWindow* notch_window(HostUnderTest& host) {
  shell::Window* window = host.application().find_window(kNotchWindowLabel);
  return window ? window->native() : nullptr;
}

bool has_focus(GtkWindow* window) {
  return window && gtk_window_has_toplevel_focus(window);
}

// The input shape of a window as the X server holds it: how many rectangles take the pointer.
int input_rectangles(GtkWindow* window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  Display* display = GDK_WINDOW_XDISPLAY(surface);
  int count = 0;
  int ordering = 0;
  XRectangle* rectangles =
      XShapeGetRectangles(display, GDK_WINDOW_XID(surface), ShapeInput, &count, &ordering);
  if (rectangles) {
    XFree(rectangles);
  }
  return count;
}

// A plain window under the panel that counts the presses it gets.
struct WindowBelow {
  WindowBelow() {
    window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_default_size(window, 600, 400);
    gtk_window_move(window, kPanelX - 100, kPanelTop);
    gtk_widget_add_events(GTK_WIDGET(window), GDK_BUTTON_PRESS_MASK);
    g_signal_connect(window, "button-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, int* presses) -> gboolean {
                       ++*presses;
                       return TRUE;
                     }),
                     &presses);
    gtk_widget_show(GTK_WIDGET(window));
  }
  ~WindowBelow() { gtk_widget_destroy(GTK_WIDGET(window)); }
  GtkWindow* window;
  int presses = 0;
};

void real_click(int x, int y) {
  move_real_pointer(x, y);
  set_real_button(true);
  set_real_button(false);
}

TEST(NotchPanel, OpensAtItsFrameWithoutTakingTheKeyboardAndLetsClicksThroughWhileClosing) {
  HostUnderTest host;
  DesktopSurfaces* surfaces = desktop_surfaces();
  ASSERT_NE(surfaces, nullptr);
  WindowBelow below;
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(below.window)); }, 10s));
  gtk_window_present(below.window);
  ASSERT_TRUE(pump_until([&] { return has_focus(below.window); }, 10s));

  surfaces->create_notch_window(panel_request());
  ASSERT_TRUE(pump_until([&] { return surfaces->panel() && surfaces->panel()->visible(); }, 10s));
  GtkWindow* notch = notch_window(host);
  EXPECT_STREQ(gtk_window_get_title(notch), "Pagewell Notch");
  EXPECT_TRUE(pump_until(
      [&] {
        int x = -1, y = -1, w = 0, h = 0;
        gtk_window_get_position(notch, &x, &y);
        gtk_window_get_size(notch, &w, &h);
        return x == kPanelX && y == kPanelTop && w == 360 && h == 420;
      },
      10s));
  ASSERT_EQ(surfaces->notch().last_motion()->phase, "open");

  // The panel takes clicks while open, and leaves the keyboard where it was.
  real_click(kPanelX + 180, kPanelTop + 100);
  pump_for(200ms);
  EXPECT_EQ(below.presses, 0);
  EXPECT_TRUE(has_focus(below.window));
  EXPECT_FALSE(has_focus(notch));

  // While the page animates the close, the panel takes no pointer at all.
  surfaces->close_notch_panel();
  gdk_display_sync(gdk_display_get_default());
  EXPECT_TRUE(surfaces->panel()->visible());
  EXPECT_EQ(input_rectangles(notch), 0);
  real_click(kPanelX + 180, kPanelTop + 100);
  EXPECT_TRUE(pump_until([&] { return below.presses == 1; }, 10s));
  EXPECT_TRUE(pump_until([&] { return !surfaces->panel()->visible(); }, 10s))
      << "ordered out by the fallback without the page's answer";

  // Opened again, it takes the pointer and, when its page asks, the keyboard.
  surfaces->create_notch_window(panel_request());
  ASSERT_TRUE(pump_until([&] { return surfaces->panel()->visible(); }, 10s));
  gdk_display_sync(gdk_display_get_default());
  EXPECT_GT(input_rectangles(notch), 0);
  EXPECT_FALSE(has_focus(notch));
  surfaces->notch().focus_notch_panel();
  EXPECT_TRUE(pump_until([&] { return has_focus(notch); }, 10s));
  EXPECT_TRUE(surfaces->flags().notch_is_key);
}

}  // namespace
}  // namespace pagewell::testing
