#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "core/notch/notch_records.h"

namespace pagewell {

// Every rectangle here is in global display coordinates as X11 gives them: origin at the top
// left of the whole arrangement, y downward. The tile window is placed at its tile rectangle
// as it stands, so no flip between coordinate systems is needed anywhere.

inline constexpr double kCornerDepth = 4;
inline constexpr double kCornerProbe = 0.5;
inline constexpr std::int64_t kCornerDwellMs = 150;
inline constexpr std::int64_t kCornerLeaveGraceMs = 300;
inline constexpr std::int64_t kTileDropEndDelayMs = 250;
inline constexpr double kTileWidth = 180;
inline constexpr double kTileHeight = 120;

/// The display whose chosen bottom corner holds the pointer, when that corner is a corner of the
/// whole arrangement (no other display touches it from the side or from below).
std::optional<std::size_t> find_corner_display(const std::vector<Rect>& displays, bool bottom_right,
                                               double px, double py);

/// The tile, flush in the chosen bottom corner of the display.
Rect tile_rect(const Rect& display, bool bottom_right);
/// The plus symbol's box, 8 points in from the tile's inner side.
Rect plus_box(const Rect& tile, bool bottom_right);

/// What one step of the corner tracker asks of the tile.
enum class TileAction : std::uint8_t { None, Show, ShowDrop, DropEnd, Hide, Open, OpenFresh };

/// One pointer sample as the corner tracker sees it.
struct CornerInput {
  std::int64_t now = 0;
  const std::vector<Rect>* displays = nullptr;
  double px = -1;
  double py = -1;
  bool button = false;
  bool clicked = false;
  bool corner_drag = false;
};

struct CornerStep {
  TileAction action = TileAction::None;
  /// The display the action concerns, for Show and ShowDrop.
  Rect display;
  bool operator==(const CornerStep&) const = default;
};

/// Decides when the quick-note tile opens, stays and goes, from pointer samples alone.
class CornerTracker {
 public:
  struct Idle {
    bool operator==(const Idle&) const = default;
  };
  struct Armed {
    bool dismissed = false;
    bool operator==(const Armed&) const = default;
  };
  struct Pending {
    Rect display;
    std::int64_t since = 0;
    bool operator==(const Pending&) const = default;
  };
  struct Shown {
    Rect display;
    bool drop = false;
    bool operator==(const Shown&) const = default;
  };
  struct Leaving {
    Rect display;
    bool drop = false;
    std::int64_t since = 0;
    bool operator==(const Leaving&) const = default;
  };
  using Phase = std::variant<Idle, Armed, Pending, Shown, Leaving>;

  /// Armed when the first sample already lies in the corner, so a pointer parked there when the
  /// switch goes on does not open the tile.
  CornerTracker(const CornerInput& first, bool bottom_right);

  CornerStep step(const CornerInput& input);
  /// Applies a consumed Escape press to the phase the last step left and to its action.
  CornerStep apply_escape(CornerStep step);
  /// Milliseconds until the next sample this tracker wants.
  std::int64_t interval_ms() const;
  /// True while the tile is on screen (shown or in its leave grace).
  bool tile_shown() const;

  const Phase& phase() const { return phase_; }
  void set_phase(Phase phase) { phase_ = phase; }

 private:
  CornerStep step_shown(const CornerInput& input, const Rect& display, bool drop,
                        std::optional<std::int64_t> leaving_since);

  bool bottom_right_;
  Phase phase_;
};

}  // namespace pagewell
