/*
 * Reads the monitors and the pointer from GDK's default display and hands them on as plain
 * numbers. Nothing is kept between calls, so each one sees the current layout, and without a
 * display the answers are an empty list, zero or nullopt.
 */
#include "shell/screens.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace pagewell::shell {

std::vector<ScreenInfo> list_screens() {
  std::vector<ScreenInfo> screens;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) {
    return screens;
  }
  int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle frame{};
    GdkRectangle work{};
    gdk_monitor_get_geometry(monitor, &frame);
    gdk_monitor_get_workarea(monitor, &work);
    // The panel height is the gap between the two top edges: geometry at y 1080 with a work area
    // from y 1107 gives 27. The clamp stops it from going negative.
    screens.push_back(
        {{double(frame.x), double(frame.y), double(frame.width), double(frame.height)},
         std::nullopt,
         std::max(double(work.y - frame.y), 0.0)});
  }
  return screens;
}

double main_display_height() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) {
    return 0;
  }
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // A desktop may name no primary monitor; the first one stands in.
  if (!monitor) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  GdkRectangle area{0, 0, 0, 0};
  if (monitor) {
    gdk_monitor_get_geometry(monitor, &area);
  }
  return area.y + area.height;
}

std::optional<std::pair<double, double>> pointer_position() {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) {
    return std::nullopt;
  }
  int x = 0;
  int y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  return std::make_pair(double(x), double(y));
}

}  // namespace pagewell::shell
