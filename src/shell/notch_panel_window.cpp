#include "shell/notch_panel_window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/screens.h"
#include "shell/window.h"

namespace pagewell::shell {
namespace {

// WebKit hands a wheel event its page left unhandled back to GTK as a copy of the original, and
// that copy runs through the view's handlers again. The original is marked (a modifier bit no
// one reads, kept by the copy) so that each sample reaches the page once.
constexpr guint kSampledMark = GDK_MODIFIER_RESERVED_25_MASK;

bool is_touchpad(GdkEvent* event) {
  GdkDevice* device = gdk_event_get_source_device(event);
  return device && gdk_device_get_source(device) == GDK_SOURCE_TOUCHPAD;
}

}  // namespace

struct NotchPanelWindow::Signals {
  NotchPanelWindow* owner;
  ScrollPhaseTracker phases;

  static gboolean on_focus_in(GtkWidget*, GdkEventFocus*, Signals* self) {
    if (self->owner->events_.key_changed) {
      self->owner->events_.key_changed(true);
    }
    return FALSE;
  }
  static gboolean on_focus_out(GtkWidget*, GdkEventFocus*, Signals* self) {
    // The keyboard is taken again only when asked.
    gtk_window_set_accept_focus(self->owner->window_.native(), FALSE);
    if (self->owner->events_.key_changed) {
      self->owner->events_.key_changed(false);
    }
    return FALSE;
  }
  // Runs before the web view's own handler and lets it have every event.
  static gboolean on_scroll(GtkWidget*, GdkEvent* event, Signals* self) {
    NotchPanelWindow& owner = *self->owner;
    if (!owner.scroll_tracking_ || !owner.events_.scrolled ||
        event->scroll.direction != GDK_SCROLL_SMOOTH || (event->scroll.state & kSampledMark)) {
      return FALSE;
    }
    event->scroll.state |= kSampledMark;
    double dx = 0;
    double dy = 0;
    gdk_event_get_scroll_deltas(event, &dx, &dy);
    NotchScroll sample;
    sample.dx = dx * kScrollPointsPerDelta;
    sample.dy = dy * kScrollPointsPerDelta;
    sample.phase = self->phases.next(gdk_event_is_scroll_stop_event(event));
    sample.precise = is_touchpad(event);
    sample.t = static_cast<double>(gdk_event_get_time(event));
    owner.events_.scrolled(sample);
    return FALSE;
  }
};

NotchPanelWindow::NotchPanelWindow(Window& window, NotchPanelEvents events)
    : window_(window),
      events_(std::move(events)),
      signals_(std::make_unique<Signals>(Signals{this, {}})) {
  GtkWindow* native = window_.native();
  gtk_window_set_type_hint(native, GDK_WINDOW_TYPE_HINT_UTILITY);
  gtk_window_set_skip_pager_hint(native, TRUE);
  gtk_window_set_accept_focus(native, FALSE);
  gtk_window_set_focus_on_map(native, FALSE);
  g_signal_connect(native, "focus-in-event", G_CALLBACK(Signals::on_focus_in), signals_.get());
  g_signal_connect(native, "focus-out-event", G_CALLBACK(Signals::on_focus_out), signals_.get());

  GtkWidget* view = GTK_WIDGET(window_.web_view().native());
  gtk_widget_add_events(view, GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
  g_signal_connect(view, "scroll-event", G_CALLBACK(Signals::on_scroll), signals_.get());

  // An input-only box: it takes drags without painting over the page.
  drop_view_ = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(drop_view_), FALSE);
  gtk_widget_set_no_show_all(drop_view_, TRUE);
  window_.add_overlay(drop_view_);
}

NotchPanelWindow::~NotchPanelWindow() {
  g_signal_handlers_disconnect_by_data(window_.native(), signals_.get());
  g_signal_handlers_disconnect_by_data(window_.web_view().native(), signals_.get());
}

bool NotchPanelWindow::visible() {
  return window_.is_visible();
}

void NotchPanelWindow::set_frame(const Rect& frame) {
  GtkWindow* native = window_.native();
  Rect placed = bottom_left_to_top_left(frame, main_display_height());
  gtk_window_resize(native, std::max(1, static_cast<int>(placed.w)),
                    std::max(1, static_cast<int>(placed.h)));
  gtk_window_move(native, static_cast<int>(placed.x), static_cast<int>(placed.y));
}

void NotchPanelWindow::set_drop_view_visible(bool visible) {
  gtk_widget_set_visible(drop_view_, visible);
}

void NotchPanelWindow::set_ignores_mouse(bool ignore) {
  GtkWidget* widget = GTK_WIDGET(window_.native());
  if (!ignore) {
    gtk_widget_input_shape_combine_region(widget, nullptr);
    return;
  }
  // An empty input shape lets every click through to the window below.
  cairo_region_t* nothing = cairo_region_create();
  gtk_widget_input_shape_combine_region(widget, nothing);
  cairo_region_destroy(nothing);
}

void NotchPanelWindow::order_front() {
  window_.show();
  if (GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_.native()))) {
    gdk_window_raise(surface);
  }
}

void NotchPanelWindow::order_out() {
  gtk_window_set_accept_focus(window_.native(), FALSE);
  window_.hide();
}

void NotchPanelWindow::take_keyboard() {
  gtk_window_set_accept_focus(window_.native(), TRUE);
  gtk_window_present_with_time(window_.native(), gtk_get_current_event_time());
}

void NotchPanelWindow::set_scroll_tracking(bool on) {
  scroll_tracking_ = on;
}

}  // namespace pagewell::shell
