// The X server's own pointer, moved and pressed through XTest. Kept apart from the GTK event
// helpers because the X11 headers define macros (None, Status) that clash with their names.
// clang-format off
#include "host_under_test.h"
#include "synthetic_input.h"

#include <gdk/gdkx.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace pagewell::testing {
namespace {

Display* x_display() {
  return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

}  // namespace

void move_real_pointer(int x_root, int y_root) {
  XTestFakeMotionEvent(x_display(), -1, x_root, y_root, CurrentTime);
  XFlush(x_display());
  pump_for(std::chrono::milliseconds(8));
}

void set_real_button(bool down) {
  XTestFakeButtonEvent(x_display(), 1, down ? True : False, CurrentTime);
  XFlush(x_display());
  pump_for(std::chrono::milliseconds(8));
}

}  // namespace pagewell::testing
