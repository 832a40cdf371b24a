#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "core/notch/escape_wishes.h"
#include "core/notch/hot_corner_loop.h"
#include "shell/application.h"
#include "shell/escape_hot_key.h"
#include "shell/quick_note_tile.h"

namespace pagewell {

class DesktopSurfaces;

/// The hot-corner thread and what it drives: the quick-note tile, the notch panel's openings
/// by the pointer and the Escape grab. The thread samples the X display on a connection of its
/// own and hands every window change to the main thread.
class HotCornerHost : private HotCornerOutlets {
 public:
  /// `on_tile_built` gets the tile once it is first made, to make it a drop target.
  HotCornerHost(shell::Application& application, DesktopSurfaces& surfaces,
                std::function<void(shell::QuickNoteTile&)> on_tile_built);
  ~HotCornerHost() override;
  HotCornerHost(const HotCornerHost&) = delete;
  HotCornerHost& operator=(const HotCornerHost&) = delete;

  /// Starts the thread "hot-corner". Without an X11 display it logs once and stays idle.
  void start();

  /// Main thread: the tile as the tile actions show and hide it.
  void build_quick_note_panel(const Rect& display, bool bottom_right, bool drop);
  void fade_out_quick_note_panel();
  void refresh_quick_note_panel();
  shell::QuickNoteTile* tile() { return tile_.get(); }

  /// Escape fired while grabbed. Main thread.
  void on_escape_pressed();
  EscapeWishes& escape() { return wishes_; }
  /// How many samples the thread has acted on; tests and the benchmark wait on it.
  std::uint64_t steps() const { return steps_; }
  ScreensCache& screens() { return screens_; }

 private:
  // HotCornerOutlets, on the hot-corner thread
  void perform(const EngineEffects& effects, double main_height) override;
  void request_screens_refresh() override;
  NotchFlagsRead read_notch_flags() override;
  bool consume_escape() override;
  void withdraw_escape() override;

  void perform_tile(const TileEffect& effect);
  void perform_notch(const NotchEffect& effect, double main_height);
  void post(std::function<void(HotCornerHost&)> work);

  shell::Application& application_;
  DesktopSurfaces& surfaces_;
  std::function<void(shell::QuickNoteTile&)> on_tile_built_;
  shell::KeybinderEscapeKey escape_key_;
  EscapeWishes wishes_{escape_key_};
  ScreensCache screens_;
  std::unique_ptr<shell::QuickNoteTile> tile_;
  // The zone the tracker last opened the panel on, until its Hide; the thread's own.
  std::optional<Zone> shown_zone_;
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
  // Set while the host goes away: the thread's last effects are left to the destructor, which
  // runs on the main thread the thread would otherwise wait for.
  std::atomic<bool> stopping_{false};
  std::atomic<std::uint64_t> steps_{0};
  std::thread thread_;
};

}  // namespace pagewell
