#include "shell/image_conversion.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include "shell/glib_ptr.h"

namespace pagewell::shell {

std::optional<CommandBytes> image_to_png(const CommandBytes& image) {
  GObjectPtr<GdkPixbufLoader> loader = adopt(gdk_pixbuf_loader_new());
  bool loaded = gdk_pixbuf_loader_write(loader.get(), image.data(), image.size(), nullptr);
  bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!loaded || !closed || !pixbuf) {
    return std::nullopt;
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr)) {
    return std::nullopt;
  }
  CommandBytes png(buffer, buffer + size);
  g_free(buffer);
  return png;
}

bool animations_reduced() {
  gboolean enabled = TRUE;
  g_object_get(gtk_settings_get_default(), "gtk-enable-animations", &enabled, nullptr);
  return !enabled;
}

}  // namespace pagewell::shell
