#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/notch/notch_records.h"

namespace pagewell {

inline constexpr std::string_view kQuickNoteText = "Quick Note";
inline constexpr std::string_view kTileDropText = "Drop to save to Inbox";
inline constexpr std::string_view kNewQuickNoteText = "New quick note";
inline constexpr double kTileCornerRadius = 16;
inline constexpr double kTileSlideDistance = 16;

/// Where the tile's parts go for a mode, in the tile's own coordinates with the origin at its
/// bottom left (y up), as the layout rules are written.
struct TileLayout {
  /// The one rounded corner: the inner top one (top left for a bottom-right tile).
  bool round_top_left = false;
  Rect plus;
  bool plus_shown = true;
  std::string title;
  double title_y = 0;
  double title_max_width = 0;
  /// The quick note's title under the label; none hides the subtitle.
  std::optional<std::string> subtitle;
  double subtitle_y = 12;
  double subtitle_max_width = 156;
  bool operator==(const TileLayout&) const = default;
};

TileLayout quick_note_tile_layout(bool drop, bool bottom_right,
                                  const std::optional<std::string>& note_title);

/// How a show meets the tile: only moved when it is already up on the same side, else slid in.
enum class TileShow : std::uint8_t { Reframe, SlideIn };
TileShow decide_tile_show(bool visible, double opacity, bool was_bottom_right, bool bottom_right);

/// Where a slide-in starts: 16 points outside the corner in both directions (none under reduced
/// motion), in top-left coordinates.
Rect tile_slide_start(const Rect& frame, bool bottom_right, bool reduce_motion);

/// The show animation's length in seconds.
double tile_show_duration(bool reduce_motion);
/// The fade-out's length in seconds.
double tile_fade_duration(bool reduce_motion);

/// The show animation's easing, cubic-bezier(0.23, 1, 0.32, 1), at progress t in [0, 1].
double tile_ease(double t);

}  // namespace pagewell
