#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/drops/surface_flags.h"
#include "core/notch/notch_records.h"

namespace pagewell {

/// The close animation's deadline: the panel is ordered out this long after it began to close
/// unless the page confirmed the end first or the panel was reopened.
inline constexpr std::chrono::milliseconds kNotchCloseFallback{600};

/// The native notch panel window, once it has been made.
class PanelWindow {
 public:
  virtual ~PanelWindow() = default;
  virtual bool visible() = 0;
  /// Places the window at a frame in bottom-left screen coordinates.
  virtual void set_frame(const Rect& frame) = 0;
  virtual void set_drop_view_visible(bool visible) = 0;
  virtual void set_ignores_mouse(bool ignore) = 0;
  /// Shows the window above others without taking the keyboard.
  virtual void order_front() = 0;
  virtual void order_out() = 0;
  virtual void take_keyboard() = 0;
  /// Starts or stops forwarding the panel's scroll samples.
  virtual void set_scroll_tracking(bool on) = 0;
  virtual void haptic_tap() = 0;
};

/// Where the controller's events and side effects go.
class NotchOutlets {
 public:
  virtual ~NotchOutlets() = default;
  virtual void emit_motion(const std::string& json) = 0;
  virtual void emit_drop(std::string_view state, bool highlight) = 0;
  virtual void set_menu_highlight(bool on) = 0;
  virtual bool reduce_motion() = 0;
};

/// The notch panel's life: absent until made, then hidden, open and closing, with the motion
/// records the page animates by. Window work runs on the main thread; `emit_notch_motion`,
/// `hide_notch_panel` and the flags may be used from any thread.
class NotchPanelController {
 public:
  NotchPanelController(SurfaceFlags& flags, NotchOutlets& outlets, Scheduler& main_thread)
      : flags_(flags), outlets_(outlets), main_thread_(main_thread) {}

  /// The panel now exists; made once, never removed.
  void attach(PanelWindow& window) { window_ = &window; }
  bool made() const { return window_ != nullptr; }

  void show_notch_panel(const NotchShowRequest& request);
  void close_notch_panel();
  void order_out_notch_panel(std::uint64_t seq, std::string_view by);
  /// Closes the panel the menu-bar item owns; any other panel is left to the hot-corner thread.
  void hide_notch_panel(std::string_view reason);
  void end_notch_drop(std::uint64_t generation);
  void focus_notch_panel();
  void notch_haptic_tap();
  /// The window gained or lost the keyboard.
  void on_became_key();
  void on_resigned_key(std::uint64_t now_ms);

  /// Takes the next seq (used up even when nothing is sent), stores and sends the record. Without
  /// a geometry the last record's is repeated; with neither nothing is sent.
  std::uint64_t emit_notch_motion(std::string_view phase,
                                  const std::optional<NotchGeometry>& geometry);
  std::optional<NotchMotion> last_motion() const;

 private:
  SurfaceFlags& flags_;
  NotchOutlets& outlets_;
  Scheduler& main_thread_;
  PanelWindow* window_ = nullptr;
  std::atomic<std::uint64_t> motion_seq_{0};
  mutable std::mutex motion_mutex_;
  std::optional<NotchMotion> last_motion_;
};

}  // namespace pagewell
