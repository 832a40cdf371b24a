#include "shell/global_shortcut.h"

#include <gdk/gdk.h>
#include <keybinder.h>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace pagewell::shell {
namespace {

void on_key(const char*, void* data) {
  (*static_cast<std::function<void()>*>(data))();
}

bool display_is_x11() {
#ifdef GDK_WINDOWING_X11
  return GDK_IS_X11_DISPLAY(gdk_display_get_default());
#else
  return false;
#endif
}

}  // namespace

std::optional<std::string> prepare_global_shortcuts() {
  // keybinder grabs keys on the X root window; there is nothing to grab under Wayland.
  if (!display_is_x11()) {
    return "global shortcuts need an X11 display";
  }
  static bool initialised = false;
  if (!initialised) {
    keybinder_init();
    initialised = true;
  }
  return std::nullopt;
}

std::optional<std::string> register_global_shortcut(const char* accelerator,
                                                    std::function<void()> on_press) {
  if (auto failure = prepare_global_shortcuts()) {
    return failure;
  }
  auto* handler = new std::function<void()>(std::move(on_press));
  if (!keybinder_bind_full(accelerator, on_key, handler,
                           [](void* data) { delete static_cast<std::function<void()>*>(data); })) {
    return std::string(accelerator) + " is held by another application";
  }
  return std::nullopt;
}

}  // namespace pagewell::shell
