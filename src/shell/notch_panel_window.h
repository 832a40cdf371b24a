#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/notch/notch_panel_controller.h"

typedef struct _GtkWidget GtkWidget;

namespace pagewell::shell {

class Window;

/// How many points of the page's gesture one unit of a GTK smooth-scroll delta counts for: the
/// page's flip thresholds are in points against its 360-point panel.
inline constexpr double kScrollPointsPerDelta = 12;

/// What the panel reports back.
struct NotchPanelEvents {
  /// The window gained (true) or lost the keyboard.
  std::function<void(bool key)> key_changed;
  /// One scroll sample over the panel while it is open.
  std::function<void(const NotchScroll& sample)> scrolled;
};

/// The notch panel on top of window "notch": borderless, above other windows, on every
/// workspace, without a taskbar entry, taking the keyboard only when asked, with a drop view
/// over the page that is shown only in drop mode.
class NotchPanelWindow : public PanelWindow {
 public:
  NotchPanelWindow(Window& window, NotchPanelEvents events);
  ~NotchPanelWindow() override;
  NotchPanelWindow(const NotchPanelWindow&) = delete;
  NotchPanelWindow& operator=(const NotchPanelWindow&) = delete;

  bool visible() override;
  void set_frame(const Rect& frame) override;
  void set_drop_view_visible(bool visible) override;
  void set_ignores_mouse(bool ignore) override;
  void order_front() override;
  void order_out() override;
  void take_keyboard() override;
  void set_scroll_tracking(bool on) override;
  /// Desktops have no haptic engine to drive; the taps are only counted.
  void haptic_tap() override { ++haptic_taps_; }

  GtkWidget* drop_view() const { return drop_view_; }
  std::uint64_t haptic_taps() const { return haptic_taps_; }

  struct Signals;

 private:
  Window& window_;
  NotchPanelEvents events_;
  GtkWidget* drop_view_ = nullptr;
  bool scroll_tracking_ = false;
  std::uint64_t haptic_taps_ = 0;
  std::unique_ptr<Signals> signals_;
};

}  // namespace pagewell::shell
