#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/drops/surface_flags.h"

namespace pagewell {

inline constexpr std::string_view kSavingText = "Saving\u2026";
inline constexpr std::string_view kSavedText = "Saved to Inbox";
inline constexpr std::string_view kNothingText = "Nothing to save";
inline constexpr std::string_view kFailedText = "Could not save";

inline constexpr std::chrono::milliseconds kDropSavingTimeout{20000};
inline constexpr std::chrono::milliseconds kDropOutcomeTime{1000};
inline constexpr std::chrono::milliseconds kMenuBarOutcomeTime{1200};

/// The notch panel's state word for an outcome text: "saved", "empty", else "failed".
std::string_view notch_state_of_outcome(std::string_view text);
/// The menu-bar item's symbol for an outcome text: "checkmark" for a save, else "xmark".
std::string_view menu_symbol_of_outcome(std::string_view text);

/// A label's frame on the quick-note tile.
struct TileLabelFrame {
  double x = 0;
  double y = 0;
  double w = 0;
};
/// Centres a label of fitted width on the 180-point tile: at most `max_width` wide, rounded up,
/// x rounded half away from zero, at `y` from the tile's bottom.
TileLabelFrame layout_tile_label(double fitted_width, double max_width = 164, double y = 22);

/// The surfaces drop feedback drives. A surface that does not exist answers false and ignores
/// the calls.
class DropSurfaces {
 public:
  virtual ~DropSurfaces() = default;
  virtual bool tile_exists() = 0;
  virtual bool tile_visible() = 0;
  virtual void set_tile_label(std::string_view text) = 0;
  virtual void set_tile_highlight(bool on) = 0;
  virtual void fade_tile() = 0;
  virtual bool notch_visible() = 0;
  virtual void emit_notch_drop(std::string_view state, bool highlight) = 0;
  virtual void end_notch_drop(std::uint64_t generation) = 0;
  virtual void set_menu_highlight(bool on) = 0;
  virtual void set_menu_disabled(bool on) = 0;
  virtual void set_menu_symbol(std::string_view symbol, std::string_view description) = 0;
  virtual void restore_menu_icon() = 0;
};

/// The feedback the three surfaces share: hover, the saving look, the outcome, and the timers
/// that bring each surface back. Main thread only.
class DropFeedback {
 public:
  DropFeedback(SurfaceFlags& flags, DropSurfaces& surfaces, Scheduler& scheduler)
      : flags_(flags), surfaces_(surfaces), scheduler_(scheduler) {}

  /// A drag entered (highlight = drops on) or left (false) the drop view of the tile or panel.
  void drop_view_hover(DropSource source, bool highlight);
  void menu_bar_hover(bool entered);
  /// The saving look, from the moment a drop is taken.
  void begin_drop_feedback(DropSource source);
  /// Shows an outcome text on the surface of the most recent drop.
  void show_drop_status(std::string_view text);

 private:
  void drop_timer(std::chrono::milliseconds delay, DropSource surface, std::uint64_t generation);

  SurfaceFlags& flags_;
  DropSurfaces& surfaces_;
  Scheduler& scheduler_;
};

}  // namespace pagewell
