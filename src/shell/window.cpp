#include "shell/window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <vector>

#include "core/diagnostics.h"
#include "core/page_recovery.h"
#include "shell/glib_ptr.h"
#include "shell/menu_bar.h"

namespace pagewell::shell {
namespace {

gboolean hide_on_close_request(GtkWidget* window, GdkEvent*, gpointer) {
  gtk_widget_hide(window);
  return TRUE;
}

void apply_size(GtkWindow* window, const WindowConfig& config) {
  gtk_window_set_default_size(window, static_cast<int>(config.width),
                              static_cast<int>(config.height));
  GdkGeometry geometry{};
  int hints = 0;
  if (config.min_width || config.min_height) {
    geometry.min_width = static_cast<int>(config.min_width.value_or(0));
    geometry.min_height = static_cast<int>(config.min_height.value_or(0));
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (config.max_width || config.max_height) {
    geometry.max_width = static_cast<int>(config.max_width.value_or(G_MAXSHORT));
    geometry.max_height = static_cast<int>(config.max_height.value_or(G_MAXSHORT));
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints != 0) {
    gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
  }
}

void apply_placement(GtkWindow* window, const WindowConfig& config) {
  if (config.x && config.y) {
    gtk_window_move(window, static_cast<int>(*config.x), static_cast<int>(*config.y));
  } else if (config.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  if (config.maximized) {
    gtk_window_maximize(window);
  }
  if (config.fullscreen) {
    gtk_window_fullscreen(window);
  }
}

void apply_behaviour(GtkWindow* window, const WindowConfig& config) {
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_keep_above(window, config.always_on_top);
  gtk_window_set_keep_below(window, config.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  gtk_window_set_accept_focus(window, config.focusable);
  gtk_window_set_focus_on_map(window, config.focus);
  if (config.visible_on_all_workspaces) {
    gtk_window_stick(window);
  }
}

// WebKitGTK treats a web view in an unmapped window as hidden: the page gets no animation frames
// and does not paint. A window built hidden therefore keeps its view in a mapped offscreen window
// until it is first shown, so the page renders and can ask to be shown after its first frames.
// A transparent window needs an RGBA visual and a page that paints no background of its own; the
// desktop shows through only where a compositor runs.
void apply_transparency(GtkWindow* window, WebKitWebView* view) {
  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
    gtk_widget_set_visual(GTK_WIDGET(window), visual);
  }
  gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
  GdkRGBA clear{0, 0, 0, 0};
  webkit_web_view_set_background_color(view, &clear);
}

GtkWidget* offscreen_stage_for(GtkWidget* view, const WindowConfig& config) {
  GtkWidget* stage = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(stage), static_cast<int>(config.width),
                              static_cast<int>(config.height));
  gtk_container_add(GTK_CONTAINER(stage), view);
  gtk_widget_show(stage);
  return stage;
}

void move_view(GtkWidget* view, GtkContainer* from, GtkBox* to) {
  GObjectPtr<GtkWidget> keep_alive = retain(view);
  gtk_container_remove(from, view);
  gtk_box_pack_end(to, view, TRUE, TRUE, 0);
}

constexpr const char* kPageStoppedText =
    "Pagewell stopped unexpectedly in this window. Reload it to carry on.";

}  // namespace

struct GdkEventFree {
  void operator()(GdkEvent* event) const { gdk_event_free(event); }
};

struct Window::Native {
  std::string label;
  GObjectPtr<GtkWindow> window;
  /// The window's web view, owned by the Window.
  WebKitWebView* view = nullptr;
  /// The window's only child: the menu bar, when there is one, above the page.
  GtkWidget* layout = nullptr;
  /// The page: the web view with any widgets laid over it.
  GtkWidget* page = nullptr;
  GtkWidget* menu_bar = nullptr;
  /// Holds the web view until the window is first shown; empty afterwards.
  GObjectPtr<GtkWidget> offscreen_stage;
  /// The last button press on the page: a drag must start from a real press of the pointer.
  std::unique_ptr<GdkEvent, GdkEventFree> last_press;

  /// The accelerators of the menu bar on screen; attached to the window while it is shown.
  GtkAccelGroup* menu_keys = nullptr;
  bool page_keys_first = false;
  std::vector<std::function<void()>> shown_observers;

  PageProcessRecovery page_recovery;
  /// Laid over the page once its process has ended twice; gone again when the person reloads.
  GtkWidget* page_stopped = nullptr;

  // WebKit leaves the view blank when the process behind its page ends (a crash, or the system
  // ending it for its memory); nothing comes back until the page is loaded again.
  static void on_page_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                    Native* self) {
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
      return;
    }
    std::string what =
        "the page of window \"" + self->label + "\" " +
        (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "was ended for using too much memory"
                                                            : "crashed");
    if (self->page_recovery.process_ended() == PageRecovery::Reload) {
      log_line(what + "; reloading it");
      webkit_web_view_reload(self->view);
      return;
    }
    log_line(what + " again; showing a message to reload it");
    self->show_page_stopped();
  }

  void show_page_stopped() {
    if (page_stopped) {
      return;
    }
    // The window's own background hides the blank view beneath.
    page_stopped = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_widget_set_name(page_stopped, kPageStoppedName);
    gtk_style_context_add_class(gtk_widget_get_style_context(page_stopped), "background");
    GtkWidget* centre = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_widget_set_halign(centre, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(centre, GTK_ALIGN_CENTER);
    gtk_widget_set_vexpand(centre, TRUE);
    GtkWidget* text = gtk_label_new(kPageStoppedText);
    gtk_label_set_line_wrap(GTK_LABEL(text), TRUE);
    gtk_label_set_justify(GTK_LABEL(text), GTK_JUSTIFY_CENTER);
    GtkWidget* reload = gtk_button_new_with_label("Reload");
    gtk_widget_set_halign(reload, GTK_ALIGN_CENTER);
    g_signal_connect(reload, "clicked", G_CALLBACK(reload_from_message), this);
    gtk_box_pack_start(GTK_BOX(centre), text, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(centre), reload, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(page_stopped), centre, TRUE, TRUE, 0);
    gtk_overlay_add_overlay(GTK_OVERLAY(page), page_stopped);
    gtk_widget_show_all(page_stopped);
    gtk_widget_grab_focus(reload);
  }

  static void reload_from_message(GtkButton*, Native* self) {
    gtk_widget_destroy(self->page_stopped);
    self->page_stopped = nullptr;
    self->page_recovery.reloaded_by_person();
    log_line("the page of window \"" + self->label + "\" is reloaded from the message");
    webkit_web_view_reload(self->view);
  }

  static gboolean remember_press(GtkWidget*, GdkEventButton* event, Native* self) {
    self->last_press.reset(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)));
    return FALSE;
  }

  // GTK tries a window's accelerators before its focused widget; a menu key equivalent would then
  // take keys such as Ctrl+W from the page. The page goes first here: WebKit answers a key at once
  // as taken, and hands back one the page left unhandled through the window again, when the web
  // view lets it pass and the accelerators get their turn. Runs before the default handler and
  // stands in for it, so nothing sees a key twice.
  static gboolean offer_key_to_page_first(GtkWidget* widget, GdkEventKey* event, gpointer) {
    GtkWindow* window = GTK_WINDOW(widget);
    if (!gtk_window_propagate_key_event(window, event) && !gtk_window_activate_key(window, event)) {
      gtk_bindings_activate_event(G_OBJECT(window), event);
    }
    return TRUE;
  }
};

Window::Window(const WindowConfig& config, WebKitWebContext* context, const WebViewOptions& options)
    : label_(config.label),
      web_view_(std::make_unique<WebView>(context, options)),
      native_(std::make_unique<Native>()) {
  // GTK keeps its own reference to every top-level; this one keeps the pointer valid until the
  // destructor has destroyed the window.
  native_->label = config.label;
  native_->window = retain(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
  GtkWindow* window = native_->window.get();
  apply_size(window, config);
  apply_placement(window, config);
  apply_behaviour(window, config);
  GtkWidget* view = GTK_WIDGET(web_view_->native());
  native_->view = web_view_->native();
  gtk_widget_show(view);
  g_signal_connect(view, "button-press-event", G_CALLBACK(Native::remember_press), native_.get());
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(Native::on_page_process_ended),
                   native_.get());
  if (config.transparent) {
    apply_transparency(window, web_view_->native());
  }
  native_->page = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(native_->page), view);
  gtk_widget_show(native_->page);
  if (config.closable) {
    g_signal_connect(window, "delete-event", G_CALLBACK(hide_on_close_request), this);
  }
  native_->layout = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), native_->layout);
  gtk_widget_show(native_->layout);
  if (config.visible) {
    gtk_box_pack_end(GTK_BOX(native_->layout), native_->page, TRUE, TRUE, 0);
    show();
  } else {
    native_->offscreen_stage = retain(offscreen_stage_for(native_->page, config));
  }
}

Window::~Window() {
  g_signal_handlers_disconnect_by_data(native_->window.get(), this);
  g_signal_handlers_disconnect_by_data(web_view_->native(), native_.get());
  if (native_->offscreen_stage) {
    gtk_widget_destroy(native_->offscreen_stage.get());
  }
  gtk_widget_destroy(GTK_WIDGET(native_->window.get()));
}

void Window::show() {
  if (native_->offscreen_stage) {
    move_view(native_->page, GTK_CONTAINER(native_->offscreen_stage.get()),
              GTK_BOX(native_->layout));
    gtk_widget_destroy(native_->offscreen_stage.get());
    native_->offscreen_stage.reset();
  }
  gtk_widget_show(GTK_WIDGET(native_->window.get()));
}

void Window::bring_forward() {
  show();
  gtk_window_deiconify(native_->window.get());
  gtk_window_present(native_->window.get());
}

void Window::focus() {
  gtk_window_present(native_->window.get());
}

void Window::toggle_maximize() {
  GtkWindow* window = native_->window.get();
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
}

void Window::minimize() {
  gtk_window_iconify(native_->window.get());
}

void Window::toggle_fullscreen() {
  GtkWindow* window = native_->window.get();
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  bool fullscreen = surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN);
  if (fullscreen) {
    gtk_window_unfullscreen(window);
  } else {
    gtk_window_fullscreen(window);
  }
}

void Window::start_dragging() {
  GdkEvent* press = native_->last_press.get();
  if (!press || press->type != GDK_BUTTON_PRESS) {
    return;
  }
  const GdkEventButton& button = press->button;
  gtk_window_begin_move_drag(native_->window.get(), static_cast<int>(button.button),
                             static_cast<int>(button.x_root), static_cast<int>(button.y_root),
                             button.time);
  // The window manager takes the pointer for the move and keeps the button's release, so WebKit
  // would hold the button down and read the next press as a chorded move (no pointerdown). A
  // release where the press was ends the press in the page.
  GdkEvent* release = gdk_event_copy(press);
  release->type = GDK_BUTTON_RELEASE;
  release->button.state |= GDK_BUTTON1_MASK << (button.button - 1);
  gtk_widget_event(GTK_WIDGET(web_view_->native()), release);
  gdk_event_free(release);
  native_->last_press.reset();
}

WindowGeometry Window::geometry() const {
  GtkWindow* window = native_->window.get();
  WindowGeometry geometry;
  gtk_window_get_size(window, &geometry.width, &geometry.height);
  if (gtk_widget_get_realized(GTK_WIDGET(window))) {
    int x = 0;
    int y = 0;
    gtk_window_get_position(window, &x, &y);
    geometry.x = x;
    geometry.y = y;
  }
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  geometry.maximized = gtk_window_is_maximized(window);
  geometry.decorated = gtk_window_get_decorated(window);
  geometry.fullscreen = surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN);
  return geometry;
}

void Window::add_overlay(GtkWidget* widget) {
  gtk_overlay_add_overlay(GTK_OVERLAY(native_->page), widget);
}

void Window::set_menu_bar(GtkWidget* menu_bar) {
  GtkWindow* window = native_->window.get();
  if (!native_->page_keys_first) {
    native_->page_keys_first = true;
    g_signal_connect(window, "key-press-event", G_CALLBACK(Native::offer_key_to_page_first),
                     nullptr);
  }
  if (native_->menu_keys) {
    gtk_window_remove_accel_group(window, native_->menu_keys);
    native_->menu_keys = nullptr;
  }
  if (native_->menu_bar) {
    gtk_widget_destroy(native_->menu_bar);
  }
  native_->menu_keys = GTK_ACCEL_GROUP(g_object_get_data(G_OBJECT(menu_bar), kMenuBarKeys));
  if (native_->menu_keys) {
    gtk_window_add_accel_group(window, native_->menu_keys);
  }
  native_->menu_bar = menu_bar;
  gtk_box_pack_start(GTK_BOX(native_->layout), menu_bar, FALSE, FALSE, 0);
  gtk_widget_show_all(menu_bar);
}

void Window::add_shown_observer(std::function<void()> observer) {
  if (native_->shown_observers.empty()) {
    g_signal_connect(native_->window.get(), "map-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, Window* self) -> gboolean {
                       for (const auto& shown : self->native_->shown_observers) {
                         shown();
                       }
                       return FALSE;
                     }),
                     this);
  }
  native_->shown_observers.push_back(std::move(observer));
}

void Window::request_close() {
  gtk_window_close(native_->window.get());
}

void Window::hide() {
  gtk_widget_hide(GTK_WIDGET(native_->window.get()));
}

bool Window::is_visible() const {
  return gtk_widget_get_visible(GTK_WIDGET(native_->window.get()));
}

GtkWindow* Window::native() const {
  return native_->window.get();
}

}  // namespace pagewell::shell
