#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/dock_corners.h"
#include "core/drops/drop_feedback.h"
#include "core/drops/drop_table.h"
#include "core/drops/page_drops.h"
#include "core/notch/hot_corner_state.h"
#include "core/notch/notch_panel_controller.h"
#include "core/surface_commands.h"
#include "hot_corner_host.h"
#include "menu_bar_item.h"
#include "shell/application.h"
#include "shell/drop_target.h"
#include "shell/main_loop_scheduler.h"
#include "shell/notch_panel_window.h"

namespace pagewell {

/// The window the notch panel is built on.
inline constexpr std::string_view kNotchWindowLabel = "notch";

/// The desktop surfaces: the notch panel, the quick-note tile with the hot-corner thread that
/// opens both, and the tray item; their shared state, the drop table and the feedback timers,
/// for the life of the application. The tray takes no drops and shows no highlight (desktop
/// trays have neither); its mark still dims and shows the outcome when asked.
class DesktopSurfaces : private DropSurfaces, private NotchOutlets, private SurfaceCommandHost {
 public:
  DesktopSurfaces(shell::Application& application, std::filesystem::path drops_folder);
  ~DesktopSurfaces() override;

  /// Shows the panel, making window "notch" and the panel on first use. Any thread.
  void create_notch_window(const NotchShowRequest& request);
  /// Starts the panel's close handshake. Main thread.
  void close_notch_panel() { notch_.close_notch_panel(); }
  /// Opens a drop in the table and announces it to every window. Main thread.
  void emit_capture_drop(const CaptureDrop& drop, const std::filesystem::path& folder);
  /// Shows the panel when it exists, else makes it first. Main thread.
  void show_or_create_notch_panel(const NotchShowRequest& request);
  /// A drag reached the open panel: its drop view goes over the page. Main thread.
  void show_drop_over_panel();
  /// Whether the panel is on screen. Main thread.
  bool notch_visible_now() { return notch_visible(); }
  /// Starts the hot-corner thread. Main thread.
  void start_hot_corner() { hot_corner_host_->start(); }

  SurfaceFlags& flags() { return flags_; }
  NotchPanelController& notch() { return notch_; }
  HotCornerState& hot_corner() { return hot_corner_; }
  Scheduler& scheduler() { return scheduler_; }
  HotCornerHost& hot_corner_host() { return *hot_corner_host_; }
  MenuBarItem& menu_bar_item() { return menu_bar_; }
  /// The panel window once made; main thread.
  shell::NotchPanelWindow* panel() { return panel_.get(); }
  /// What a surface's drop target asks of the surfaces; main thread.
  shell::DropTargetHandlers drop_handlers(DropSource source);
  /// Keeps the files of a drop onto the page of window "main" for the page to take; a drop of
  /// no files (such as links to web pages) ends the one before. Main thread.
  void offer_page_drop(const std::vector<std::string>& paths);

 private:
  void make_and_show(const NotchShowRequest& request);
  void make_tile_drop_target(shell::QuickNoteTile& tile);
  std::optional<std::string> begin_drop(DropSource source);
  std::filesystem::path read_folder(const std::string& read) const;
  std::optional<std::string> promise_path(const std::string& read, std::string_view offered_name);
  bool read_drop(const std::string& read, const DragOffer& offer);
  std::optional<DropFile> write_dropped_image(const DropPlan& plan,
                                              const std::filesystem::path& folder);

  // DropSurfaces
  bool tile_exists() override { return hot_corner_host_->tile() != nullptr; }
  bool tile_visible() override { return tile_exists() && hot_corner_host_->tile()->visible(); }
  void set_tile_label(std::string_view text) override;
  void set_tile_highlight(bool on) override;
  void fade_tile() override { hot_corner_host_->fade_out_quick_note_panel(); }
  bool notch_visible() override { return panel_ && panel_->visible(); }
  void emit_notch_drop(std::string_view state, bool highlight) override {
    emit_drop(state, highlight);
  }
  void end_notch_drop(std::uint64_t generation) override { notch_.end_notch_drop(generation); }
  void set_menu_highlight(bool) override {}
  void set_menu_disabled(bool on) override;
  void set_menu_symbol(std::string_view symbol, std::string_view) override;
  void restore_menu_icon() override { menu_bar_.set_look(MenuBarMarkLook::Normal); }
  // NotchOutlets
  void emit_motion(const std::string& json) override;
  void emit_drop(std::string_view state, bool highlight) override;
  bool reduce_motion() override;
  // SurfaceCommandHost
  void post(std::function<void()> work) override;
  void post_drop_status(std::string text) override;
  void show_main_window() override;
  void refresh_quick_note_panel() override { hot_corner_host_->refresh_quick_note_panel(); }
  void send_link_to_main(const std::string& url) override;

  shell::Application& application_;
  std::filesystem::path drops_folder_;
  SurfaceFlags flags_;
  DropTable drops_;
  HotCornerState hot_corner_;
  shell::MainLoopScheduler scheduler_;
  DropFeedback feedback_{flags_, *this, scheduler_};
  NotchPanelController notch_{flags_, *this, scheduler_};
  std::unique_ptr<shell::NotchPanelWindow> panel_;
  // Linux desktops keep no screen-corner actions of their own to claim.
  NullDockCorners dock_;
  DockCornerClaims dock_claims_;
  std::unique_ptr<shell::DropTarget> drop_target_;
  std::unique_ptr<shell::DropTarget> tile_drop_target_;
  MenuBarItem menu_bar_{application_, *this};
  PageDrops page_drops_{drops_};
  // Last, so its thread ends before anything it reads goes.
  std::unique_ptr<HotCornerHost> hot_corner_host_;
};

/// Builds the desktop surfaces, registers their commands and keeps them for the application's
/// life. `drops_folder` is where drops that write files keep them.
DesktopSurfaces& install_desktop_surfaces(shell::Application& application,
                                          const std::filesystem::path& drops_folder);

/// The surfaces of the running application; nullptr before setup. Main thread.
DesktopSurfaces* desktop_surfaces();

}  // namespace pagewell
