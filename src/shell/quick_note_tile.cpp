#include "shell/quick_note_tile.h"

#include <gtk/gtk.h>

#include <cmath>

#include "core/drops/drop_feedback.h"
#include "core/notch/tile_layout.h"
#include "shell/image_conversion.h"

namespace pagewell::shell {
namespace {

constexpr int kWidth = 180;
constexpr int kHeight = 120;
constexpr int kIconSize = 48;
// The icon's box from the tile's bottom-left corner: (66, 58, 48, 48).
constexpr int kIconX = 66;
constexpr int kIconTop = kHeight - 58 - kIconSize;
constexpr auto kOrderOutDelayMs = 20;

constexpr const char* kTileCss = R"css(
.pgw-tile-title { font-size: 13px; font-weight: 600; }
.pgw-tile-subtitle { font-size: 11px; opacity: 0.6; }
)css";

bool dark_theme(GtkWidget* widget) {
  GdkRGBA fg{};
  gtk_style_context_get_color(gtk_widget_get_style_context(widget), GTK_STATE_FLAG_NORMAL, &fg);
  return 0.2126 * fg.red + 0.7152 * fg.green + 0.0722 * fg.blue > 0.5;
}

GdkRGBA accent_color(GtkWidget* widget) {
  GdkRGBA accent{0.21, 0.52, 0.89, 1};
  gtk_style_context_lookup_color(gtk_widget_get_style_context(widget), "theme_selected_bg_color",
                                 &accent);
  return accent;
}

// The outline with only the inner top corner rounded; the other three meet the screen edges.
void tile_path(cairo_t* cr, bool round_top_left) {
  double r = kTileCornerRadius;
  cairo_new_path(cr);
  if (round_top_left) {
    cairo_arc(cr, r, r, r, M_PI, 1.5 * M_PI);
    cairo_line_to(cr, kWidth, 0);
  } else {
    cairo_move_to(cr, 0, 0);
    cairo_arc(cr, kWidth - r, r, r, 1.5 * M_PI, 2 * M_PI);
  }
  cairo_line_to(cr, kWidth, kHeight);
  cairo_line_to(cr, 0, kHeight);
  cairo_close_path(cr);
}

// The window's shape, so the rounded corner lets the desktop through even without a compositor.
cairo_region_t* tile_region(bool round_top_left) {
  cairo_region_t* region = cairo_region_create();
  double r = kTileCornerRadius;
  for (int row = 0; row < kHeight; ++row) {
    int inset = 0;
    if (row < r) {
      double dy = r - row - 0.5;
      inset = static_cast<int>(std::lround(r - std::sqrt(r * r - dy * dy)));
    }
    cairo_rectangle_int_t line{round_top_left ? inset : 0, row, kWidth - inset, 1};
    cairo_region_union_rectangle(region, &line);
  }
  return region;
}

}  // namespace

struct QuickNoteTile::Widgets {
  QuickNoteTile* owner = nullptr;
  GtkWidget* window = nullptr;
  GtkWidget* fixed = nullptr;
  GtkWidget* title = nullptr;
  GtkWidget* subtitle = nullptr;
  GtkWidget* plus = nullptr;
  GtkWidget* drop_view = nullptr;
  guint tick = 0;
  guint order_out = 0;
  gint64 start_us = -1;
  double from_opacity = 0;
  double to_opacity = 1;
  double seconds = 0.2;
  bool slide = false;

  static gboolean on_draw(GtkWidget* widget, cairo_t* cr, Widgets* self) {
    bool dark = dark_theme(widget);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    tile_path(cr, self->owner->bottom_right_);
    if (dark) {
      cairo_set_source_rgba(cr, 0.17, 0.17, 0.18, 0.94);
    } else {
      cairo_set_source_rgba(cr, 0.96, 0.96, 0.97, 0.94);
    }
    cairo_fill_preserve(cr);
    if (self->owner->highlight_) {
      GdkRGBA accent = accent_color(widget);
      cairo_set_source_rgba(cr, accent.red, accent.green, accent.blue, 0.18);
      cairo_fill_preserve(cr);
      cairo_set_source_rgba(cr, accent.red, accent.green, accent.blue, 1);
      cairo_set_line_width(cr, 4);  // half of it falls outside the clip: a 2-pixel border
      cairo_save(cr);
      cairo_clip_preserve(cr);
      cairo_stroke(cr);
      cairo_restore(cr);
    }
    cairo_new_path(cr);
    return FALSE;
  }

  static gboolean on_draw_plus(GtkWidget* widget, cairo_t* cr, Widgets*) {
    GdkRGBA fg{};
    gtk_style_context_get_color(gtk_widget_get_style_context(widget), GTK_STATE_FLAG_NORMAL, &fg);
    double size = 22;
    cairo_arc(cr, size / 2, size / 2, size / 2 - 1, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, fg.red, fg.green, fg.blue, 0.55);
    cairo_fill(cr);
    bool dark = dark_theme(widget);
    double paper = dark ? 0.17 : 0.97;
    cairo_set_source_rgba(cr, paper, paper, paper, 1);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, size / 2, 6);
    cairo_line_to(cr, size / 2, size - 6);
    cairo_move_to(cr, 6, size / 2);
    cairo_line_to(cr, size - 6, size / 2);
    cairo_stroke(cr);
    return FALSE;
  }

  static gboolean on_tick(GtkWidget* widget, GdkFrameClock* clock, gpointer data) {
    auto* self = static_cast<Widgets*>(data);
    gint64 now = gdk_frame_clock_get_frame_time(clock);
    if (self->start_us < 0) {
      self->start_us = now;
    }
    double t = self->seconds > 0 ? (now - self->start_us) / (self->seconds * 1e6) : 1;
    t = std::min(t, 1.0);
    double eased = tile_ease(t);
    gtk_widget_set_opacity(widget, self->from_opacity + (self->to_opacity - self->from_opacity) *
                                                            (self->to_opacity > 0 ? eased : t));
    if (self->slide) {
      const Rect& a = self->owner->slide_from_;
      const Rect& b = self->owner->target_;
      gtk_window_move(GTK_WINDOW(widget), static_cast<int>(std::lround(a.x + (b.x - a.x) * eased)),
                      static_cast<int>(std::lround(a.y + (b.y - a.y) * eased)));
    }
    if (t < 1) {
      return G_SOURCE_CONTINUE;
    }
    self->tick = 0;
    if (self->to_opacity == 0) {
      self->order_out = g_timeout_add(kOrderOutDelayMs, on_order_out, self);
    }
    return G_SOURCE_REMOVE;
  }

  static gboolean on_order_out(gpointer data) {
    auto* self = static_cast<Widgets*>(data);
    self->order_out = 0;
    gtk_widget_hide(self->window);
    return G_SOURCE_REMOVE;
  }

  void stop_animation() {
    if (tick) {
      gtk_widget_remove_tick_callback(window, tick);
      tick = 0;
    }
    if (order_out) {
      g_source_remove(order_out);
      order_out = 0;
    }
  }
};

QuickNoteTile::QuickNoteTile() : widgets_(std::make_unique<Widgets>()) {
  Widgets& w = *widgets_;
  w.owner = this;
  // A popup is placed exactly where asked, is left alone by the window manager and never
  // takes the keyboard, so the application the user works in keeps it.
  w.window = gtk_window_new(GTK_WINDOW_POPUP);
  GtkWindow* window = GTK_WINDOW(w.window);
  gtk_window_set_default_size(window, kWidth, kHeight);
  gtk_widget_set_size_request(w.window, kWidth, kHeight);
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_accept_focus(window, FALSE);
  gtk_window_set_focus_on_map(window, FALSE);
  gtk_window_set_skip_taskbar_hint(window, TRUE);
  gtk_window_set_keep_above(window, TRUE);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_NOTIFICATION);
  gtk_window_set_title(window, std::string(kQuickNoteText).c_str());
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(w.window))) {
    gtk_widget_set_visual(w.window, visual);
  }
  gtk_widget_set_app_paintable(w.window, TRUE);
  g_signal_connect(w.window, "draw", G_CALLBACK(Widgets::on_draw), &w);

  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kTileCss, -1, nullptr);

  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(w.window), overlay);
  w.fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(overlay), w.fixed);

  if (GList* icons = gtk_window_get_default_icon_list()) {
    GdkPixbuf* largest = nullptr;
    for (GList* item = icons; item; item = item->next) {
      auto* pixbuf = GDK_PIXBUF(item->data);
      if (!largest || gdk_pixbuf_get_width(pixbuf) > gdk_pixbuf_get_width(largest)) {
        largest = pixbuf;
      }
    }
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(largest, kIconSize, kIconSize, GDK_INTERP_BILINEAR);
    GtkWidget* icon = gtk_image_new_from_pixbuf(scaled);
    g_object_unref(scaled);
    gtk_fixed_put(GTK_FIXED(w.fixed), icon, kIconX, kIconTop);
    g_list_free(icons);
  }

  auto make_label = [&](const char* style_class) {
    GtkWidget* label = gtk_label_new("");
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    gtk_label_set_single_line_mode(GTK_LABEL(label), TRUE);
    gtk_label_set_xalign(GTK_LABEL(label), 0.5);
    GtkStyleContext* style = gtk_widget_get_style_context(label);
    gtk_style_context_add_class(style, style_class);
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_fixed_put(GTK_FIXED(w.fixed), label, 0, 0);
    return label;
  };
  w.title = make_label("pgw-tile-title");
  w.subtitle = make_label("pgw-tile-subtitle");
  gtk_widget_set_no_show_all(w.subtitle, TRUE);
  g_object_unref(css);

  w.plus = gtk_drawing_area_new();
  gtk_widget_set_size_request(w.plus, 22, 22);
  gtk_widget_set_tooltip_text(w.plus, std::string(kNewQuickNoteText).c_str());
  gtk_widget_set_no_show_all(w.plus, TRUE);
  g_signal_connect(w.plus, "draw", G_CALLBACK(Widgets::on_draw_plus), &w);
  gtk_fixed_put(GTK_FIXED(w.fixed), w.plus, 0, 0);

  w.drop_view = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(w.drop_view), FALSE);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), w.drop_view);

  gtk_widget_show_all(overlay);
  gtk_widget_realize(w.window);
}

QuickNoteTile::~QuickNoteTile() {
  widgets_->stop_animation();
  gtk_widget_destroy(widgets_->window);
}

void QuickNoteTile::place_label(GtkWidget* label, std::string_view text, double y_from_bottom,
                                double max_width) {
  gtk_label_set_text(GTK_LABEL(label), std::string(text).c_str());
  gtk_widget_set_size_request(label, -1, -1);
  int minimum = 0;
  int natural = 0;
  gtk_widget_get_preferred_width(label, &minimum, &natural);
  TileLabelFrame frame = layout_tile_label(natural, max_width, y_from_bottom);
  int width = static_cast<int>(frame.w);
  gtk_widget_set_size_request(label, width, -1);
  int height = 0;
  gtk_widget_get_preferred_height_for_width(label, width, &minimum, &height);
  gtk_fixed_move(GTK_FIXED(widgets_->fixed), label, static_cast<int>(frame.x),
                 static_cast<int>(kHeight - frame.y - height));
}

void QuickNoteTile::set_text(bool drop, bool bottom_right,
                             const std::optional<std::string>& note_title) {
  bottom_right_ = bottom_right;
  drop_ = drop;
  TileLayout layout = quick_note_tile_layout(drop, bottom_right, note_title);
  Widgets& w = *widgets_;
  cairo_region_t* region = tile_region(layout.round_top_left);
  gtk_widget_shape_combine_region(w.window, region);
  cairo_region_destroy(region);
  gtk_fixed_move(GTK_FIXED(w.fixed), w.plus, static_cast<int>(layout.plus.x),
                 static_cast<int>(kHeight - layout.plus.y - layout.plus.h));
  gtk_widget_set_visible(w.plus, layout.plus_shown);
  highlight_ = false;
  place_label(w.title, layout.title, layout.title_y, layout.title_max_width);
  // A hidden widget asks for no room at all, so the subtitle is shown before it is measured.
  gtk_widget_set_visible(w.subtitle, layout.subtitle.has_value());
  if (layout.subtitle) {
    place_label(w.subtitle, *layout.subtitle, layout.subtitle_y, layout.subtitle_max_width);
  }
  AtkObject* accessible = gtk_widget_get_accessible(w.window);
  atk_object_set_name(
      accessible, drop ? std::string(kTileDropText).c_str() : std::string(kQuickNoteText).c_str());
  gtk_widget_queue_draw(w.window);
}

void QuickNoteTile::show(const Rect& frame, bool bottom_right, bool drop,
                         const std::optional<std::string>& note_title) {
  Widgets& w = *widgets_;
  bool was_visible = visible();
  double opacity = gtk_widget_get_opacity(w.window);
  bool was_bottom_right = bottom_right_;
  w.stop_animation();
  set_text(drop, bottom_right, note_title);
  target_ = frame;
  if (decide_tile_show(was_visible, opacity, was_bottom_right, bottom_right) == TileShow::Reframe) {
    gtk_widget_set_opacity(w.window, 1);
    gtk_window_move(GTK_WINDOW(w.window), static_cast<int>(frame.x), static_cast<int>(frame.y));
    return;
  }
  bool reduce = animations_reduced();
  slide_from_ = tile_slide_start(frame, bottom_right, reduce);
  ++slides_;
  gtk_widget_set_opacity(w.window, 0);
  gtk_window_move(GTK_WINDOW(w.window), static_cast<int>(slide_from_.x),
                  static_cast<int>(slide_from_.y));
  gtk_widget_show(w.window);
  animate(0, 1, tile_show_duration(reduce), !reduce);
}

void QuickNoteTile::animate(double from_opacity, double to_opacity, double seconds, bool slide) {
  Widgets& w = *widgets_;
  w.stop_animation();
  w.start_us = -1;
  w.from_opacity = from_opacity;
  w.to_opacity = to_opacity;
  w.seconds = seconds;
  w.slide = slide;
  w.tick = gtk_widget_add_tick_callback(w.window, Widgets::on_tick, &w, nullptr);
}

void QuickNoteTile::refresh(const std::optional<std::string>& note_title) {
  if (visible() && !drop_) {
    set_text(false, bottom_right_, note_title);
  }
}

void QuickNoteTile::fade_out() {
  if (!visible()) {
    return;
  }
  animate(gtk_widget_get_opacity(widgets_->window), 0, tile_fade_duration(animations_reduced()),
          false);
}

void QuickNoteTile::set_label(std::string_view text) {
  gtk_widget_hide(widgets_->subtitle);
  place_label(widgets_->title, text, 22, 164);
}

void QuickNoteTile::set_highlight(bool on) {
  highlight_ = on;
  gtk_widget_queue_draw(widgets_->window);
}

bool QuickNoteTile::visible() const {
  return gtk_widget_get_visible(widgets_->window);
}

GtkWidget* QuickNoteTile::drop_view() const {
  return widgets_->drop_view;
}

GtkWindow* QuickNoteTile::native() const {
  return GTK_WINDOW(widgets_->window);
}

GtkWidget* QuickNoteTile::title_label() const {
  return widgets_->title;
}

GtkWidget* QuickNoteTile::subtitle_label() const {
  return widgets_->subtitle;
}

GtkWidget* QuickNoteTile::plus_view() const {
  return widgets_->plus;
}

}  // namespace pagewell::shell
