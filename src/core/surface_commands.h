#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/command_table.h"
#include "core/dock_corners.h"
#include "core/drops/drop_table.h"
#include "core/drops/page_drops.h"
#include "core/drops/surface_flags.h"
#include "core/notch/hot_corner_state.h"
#include "core/notch/notch_panel_controller.h"

namespace pagewell {

/// What the drop and notch commands need of the running host.
class SurfaceCommandHost {
 public:
  virtual ~SurfaceCommandHost() = default;
  /// Runs work on the main thread after the current command has answered.
  virtual void post(std::function<void()> work) = 0;
  /// Shows an outcome text on the surface of the most recent drop, on the main thread.
  virtual void post_drop_status(std::string text) = 0;
  virtual void show_main_window() = 0;
  /// Shows the stored quick-note title on a visible tile, on the main thread. Inert while the
  /// host has no tile.
  virtual void refresh_quick_note_panel() {}
  /// Sends `desktop://link` to window "main" only.
  virtual void send_link_to_main(const std::string& url) = 0;
};

/// The state the desktop surfaces' commands act on; it lives as long as the application.
struct SurfaceCommandState {
  SurfaceFlags& flags;
  DropTable& drops;
  PageDrops& page_drops;
  HotCornerState& hot_corner;
  NotchPanelController& notch;
};

/// Adds the two capture-drop commands, `page_drop_take`, the three `hot_corner_` commands and the
/// eight `notch_` commands.
void register_surface_commands(CommandTable& table, SurfaceCommandState state,
                               SurfaceCommandHost& host);

}  // namespace pagewell

namespace pagewell {

/// Adds `hot_corner_macos_action`, `hot_corner_claim` and `hot_corner_restore`.
void register_dock_corner_commands(CommandTable& table, DockCornerClaims& claims);

/// A quick-note title as the tile shows it: trimmed, and none when nothing is left.
std::optional<std::string> clean_note_title(const std::optional<std::string>& title);

}  // namespace pagewell
