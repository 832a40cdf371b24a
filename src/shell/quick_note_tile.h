#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/notch/notch_records.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace pagewell::shell {

/// The quick-note tile: a 180 x 120 popup that never takes the keyboard, translucent where a
/// compositor runs, rounded on its inner top corner only, with the app icon, its label, the
/// quick note's title and a plus symbol, and a drop view over all of it. Clicks are not its
/// own: the hot-corner thread reads them from the pointer. Main thread only.
class QuickNoteTile {
 public:
  QuickNoteTile();
  ~QuickNoteTile();
  QuickNoteTile(const QuickNoteTile&) = delete;
  QuickNoteTile& operator=(const QuickNoteTile&) = delete;

  /// Shows the tile at `frame` (global top-left coordinates): moves it when it is already up on
  /// the same side, else slides it in from outside the corner while it fades in.
  void show(const Rect& frame, bool bottom_right, bool drop,
            const std::optional<std::string>& note_title);
  /// Sets the corner shape, the plus symbol and the labels for a mode.
  void set_text(bool drop, bool bottom_right, const std::optional<std::string>& note_title);
  /// Puts a new title on a tile that is up, unless it shows a drop.
  void refresh(const std::optional<std::string>& note_title);
  /// Fades the tile out, then takes it off the screen.
  void fade_out();
  /// The drop feedback's own label text and the drag highlight.
  void set_label(std::string_view text);
  void set_highlight(bool on);

  bool visible() const;
  bool drop_mode() const { return drop_; }
  bool bottom_right() const { return bottom_right_; }
  /// How many times the tile slid in (a show that only moves it does not count).
  std::uint64_t slides() const { return slides_; }
  /// Where the tile rests once its animation is done.
  Rect target_frame() const { return target_; }
  GtkWidget* drop_view() const;
  GtkWindow* native() const;
  /// The label, subtitle and plus widgets, for checks of the layout.
  GtkWidget* title_label() const;
  GtkWidget* subtitle_label() const;
  GtkWidget* plus_view() const;

  struct Widgets;

 private:
  void place_label(GtkWidget* label, std::string_view text, double y_from_bottom, double max_width);
  void animate(double from_opacity, double to_opacity, double seconds, bool slide);

  std::unique_ptr<Widgets> widgets_;
  bool bottom_right_ = false;
  bool drop_ = false;
  bool highlight_ = false;
  std::uint64_t slides_ = 0;
  Rect target_;
  Rect slide_from_;
};

}  // namespace pagewell::shell
