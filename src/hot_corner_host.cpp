#include "hot_corner_host.h"

#include <pthread.h>

#include <chrono>

#include "core/diagnostics.h"
#include "core/panic_log.h"
#include "desktop_surfaces.h"
#include "host_commands.h"
#include "services/linux/x11_pointer_source.h"
#include "shell/screens.h"

namespace pagewell {
namespace {

constexpr auto kDropEndDelay = std::chrono::milliseconds(kTileDropEndDelayMs);

}  // namespace

HotCornerHost::HotCornerHost(shell::Application& application, DesktopSurfaces& surfaces,
                             std::function<void(shell::QuickNoteTile&)> on_tile_built)
    : application_(application),
      surfaces_(surfaces),
      on_tile_built_(std::move(on_tile_built)),
      escape_key_(application.main_thread_poster(), [this] { on_escape_pressed(); }) {}

HotCornerHost::~HotCornerHost() {
  *alive_ = false;
  stopping_ = true;
  surfaces_.hot_corner().request_stop();
  escape_key_.cancel();
  if (thread_.joinable()) {
    thread_.join();
  }
  // On the main thread, so keybinder is reached directly: a grab never outlives the host.
  wishes_.set_escape_wanted(EscapeOwner::Tile, false);
  wishes_.set_escape_wanted(EscapeOwner::Notch, false);
}

void HotCornerHost::start() {
  std::string error;
  std::shared_ptr<PointerSource> source = X11PointerSource::open(error);
  if (!source) {
    log_line("hot corner: pointer not watched: " + error);
    return;
  }
  screens_.replace(shell::list_screens());
  thread_ = std::thread([this, source] {
    set_current_thread_name("hot-corner");
    pthread_setname_np(pthread_self(), "hot-corner");
    auto start = std::chrono::steady_clock::now();
    try {
      run_hot_corner_loop(surfaces_.hot_corner(), *source, screens_, *this, [start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
      });
    } catch (const std::exception& failure) {
      record_panic(std::string("hot corner: ") + failure.what());
      withdraw_escape();
    }
  });
}

void HotCornerHost::post(std::function<void(HotCornerHost&)> work) {
  application_.main_thread_poster().post(
      [this, alive = alive_, work = std::move(work)](shell::Application&) {
        if (*alive) {
          work(*this);
        }
      });
}

// --- on the hot-corner thread ---

void HotCornerHost::perform(const EngineEffects& effects, double main_height) {
  if (stopping_) {
    return;
  }
  ++steps_;
  perform_tile(effects.tile);
  perform_notch(effects.notch, main_height);
}

void HotCornerHost::perform_tile(const TileEffect& effect) {
  // The wish is withdrawn before the window work, and given only once the tile is on its way.
  if (effect.escape_wish == false) {
    wishes_.set_escape_wanted(EscapeOwner::Tile, false);
  }
  switch (effect.action) {
    case TileAction::None:
      break;
    case TileAction::Show:
    case TileAction::ShowDrop: {
      bool drop = effect.action == TileAction::ShowDrop;
      post([display = effect.display, bottom_right = effect.bottom_right, drop](
               HotCornerHost& host) { host.build_quick_note_panel(display, bottom_right, drop); });
      break;
    }
    case TileAction::DropEnd:
      post([](HotCornerHost& host) {
        SurfaceFlags& flags = host.surfaces_.flags();
        if (flags.tile_drop_saving) {
          return;
        }
        std::uint64_t generation = flags.tile_drop_generation;
        host.surfaces_.scheduler().after(kDropEndDelay,
                                         [&host, &flags, generation, alive = host.alive_] {
                                           if (*alive && flags.tile_drop_generation == generation) {
                                             host.fade_out_quick_note_panel();
                                           }
                                         });
      });
      break;
    case TileAction::Hide:
      post([](HotCornerHost& host) { host.fade_out_quick_note_panel(); });
      break;
    case TileAction::Open:
    case TileAction::OpenFresh: {
      bool fresh = effect.action == TileAction::OpenFresh;
      post([fresh](HotCornerHost& host) {
        host.fade_out_quick_note_panel();
        open_quick_note(host.application_, fresh);
      });
      break;
    }
  }
  if (effect.escape_wish == true) {
    wishes_.set_escape_wanted(EscapeOwner::Tile, true);
  }
}

void HotCornerHost::perform_notch(const NotchEffect& effect, double main_height) {
  SurfaceFlags& flags = surfaces_.flags();
  // A panel the menu-bar item opened is never opened, closed or switched by the pointer.
  if (effect.action != NotchAction::None && !flags.notch_menu_bar_owned) {
    switch (effect.action) {
      case NotchAction::None:
        break;
      case NotchAction::Show:
        shown_zone_ = effect.zone;
        surfaces_.create_notch_window(notch_geometry(effect.zone, false, main_height));
        break;
      case NotchAction::ShowDrop: {
        flags.notch_drop_hold = false;
        flags.notch_drop_saving = false;
        flags.notch_drop_pending = false;
        ++flags.notch_drop_generation;
        bool was_open = shown_zone_.has_value();
        shown_zone_ = effect.zone;
        if (!was_open) {
          flags.notch_drop_over_open = false;
          surfaces_.create_notch_window(notch_geometry(effect.zone, true, main_height));
        } else {
          flags.notch_drop_over_open = true;
          post([](HotCornerHost& host) { host.surfaces_.show_drop_over_panel(); });
        }
        break;
      }
      case NotchAction::DropEnd:
        flags.notch_drop_hold = true;
        post([](HotCornerHost& host) {
          SurfaceFlags& f = host.surfaces_.flags();
          if (f.notch_drop_saving || f.notch_drop_pending) {
            return;
          }
          std::uint64_t generation = f.notch_drop_generation;
          host.surfaces_.scheduler().after(kDropEndDelay, [&host, generation, alive = host.alive_] {
            if (*alive) {
              host.surfaces_.notch().end_notch_drop(generation);
            }
          });
        });
        break;
      case NotchAction::Hide:
        shown_zone_.reset();
        post([](HotCornerHost& host) { host.surfaces_.close_notch_panel(); });
        break;
    }
  }
  if (effect.escape_wish) {
    wishes_.set_escape_wanted(EscapeOwner::Notch, *effect.escape_wish);
  }
}

void HotCornerHost::request_screens_refresh() {
  post([](HotCornerHost& host) { host.screens_.replace(shell::list_screens()); });
}

NotchFlagsRead HotCornerHost::read_notch_flags() {
  SurfaceFlags& flags = surfaces_.flags();
  NotchFlagsRead read;
  read.is_key = flags.notch_is_key;
  read.pinned = flags.notch_pinned;
  read.drop_hold = flags.notch_drop_hold;
  read.menu_bar_owned = flags.notch_menu_bar_owned;
  read.dismiss = flags.notch_dismiss_requested.exchange(false);
  read.resigned = flags.notch_resigned.exchange(false);
  return read;
}

bool HotCornerHost::consume_escape() {
  return surfaces_.flags().escape_pressed.exchange(false);
}

void HotCornerHost::withdraw_escape() {
  if (stopping_) {
    return;
  }
  wishes_.set_escape_wanted(EscapeOwner::Tile, false);
  wishes_.set_escape_wanted(EscapeOwner::Notch, false);
}

// --- on the main thread ---

void HotCornerHost::on_escape_pressed() {
  SurfaceFlags& flags = surfaces_.flags();
  flags.escape_pressed = true;
  if (flags.notch_menu_bar_owned) {
    surfaces_.notch().hide_notch_panel("dismiss");
  } else {
    flags.notch_dismiss_requested = true;
  }
}

void HotCornerHost::build_quick_note_panel(const Rect& display, bool bottom_right, bool drop) {
  if (!tile_) {
    tile_ = std::make_unique<shell::QuickNoteTile>();
    if (on_tile_built_) {
      on_tile_built_(*tile_);
    }
  }
  SurfaceFlags& flags = surfaces_.flags();
  ++flags.tile_drop_generation;
  flags.tile_drop_saving = false;
  tile_->show(tile_rect(display, bottom_right), bottom_right, drop,
              surfaces_.hot_corner().note_title());
}

void HotCornerHost::fade_out_quick_note_panel() {
  if (tile_) {
    tile_->fade_out();
  }
}

void HotCornerHost::refresh_quick_note_panel() {
  if (tile_ && !surfaces_.flags().tile_drop_saving) {
    tile_->refresh(surfaces_.hot_corner().note_title());
  }
}

}  // namespace pagewell
