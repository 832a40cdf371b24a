#include "menu_bar_item.h"

#include <chrono>

#include "core/command_arguments.h"
#include "core/diagnostics.h"
#include "desktop_surfaces.h"
#include "host_commands.h"
#include "shell/screens.h"

namespace pagewell {
namespace {

constexpr std::string_view kMenuBarEvent = "desktop://menu-bar";

std::uint64_t now_ms() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

void log_failure(const std::string& error) {
  log_line("menu bar item: failed: " + error);
}

}  // namespace

MenuBarItem::MenuBarItem(shell::Application& application, DesktopSurfaces& surfaces)
    : application_(application), surfaces_(surfaces) {}

MenuBarItem::~MenuBarItem() = default;

void MenuBarItem::apply(bool on, const MenuBarItemState& wanted) {
  std::unique_lock lock(mutex_);
  // A refused item that a watcher took since, once one appeared, is kept.
  bool exists = item_ && (!*item_failed_ || item_->registered());
  MenuBarApply decision = decide_menu_bar_apply(remembered_, exists, on, wanted);
  switch (decision.kind) {
    case MenuBarApply::Kind::Nothing:
      return;
    case MenuBarApply::Kind::Remove: {
      remembered_.reset();
      auto removed = std::move(item_);
      lock.unlock();
      surfaces_.notch().hide_notch_panel("item off");
      return;
    }
    case MenuBarApply::Kind::Build: {
      item_.reset();
      auto failed = std::make_shared<bool>(false);
      std::string error;
      shell::TrayHandlers handlers{[this](std::string_view id) { on_menu(id); },
                                   [this](int x, int y) { toggle_notch(x, y); },
                                   [failed](const std::string& reason) {
                                     *failed = true;
                                     log_failure(reason);
                                   }};
      item_ = shell::StatusNotifierItem::create(wanted.tooltip, menu_bar_menu(wanted.daily),
                                                std::move(handlers), error);
      if (!item_) {
        log_failure(error);
        remembered_.reset();
        return;
      }
      item_failed_ = failed;
      break;
    }
    case MenuBarApply::Kind::Update:
      if (decision.menu_changed) {
        item_->set_menu(menu_bar_menu(wanted.daily));
      }
      if (decision.tooltip_changed) {
        item_->set_tooltip(wanted.tooltip);
      }
      break;
  }
  remembered_ = wanted;
}

void MenuBarItem::on_menu(std::string_view id) {
  std::optional<MenuBarAction> action = menu_bar_action(id);
  if (!action) {
    return;
  }
  if (action->kind == MenuBarAction::Kind::Quit) {
    application_.quit();
    return;
  }
  dismiss_panel();
  application_.main_thread_poster().post(
      [this, action = *action](shell::Application&) { run_action(action); });
}

void MenuBarItem::dismiss_panel() {
  SurfaceFlags& flags = surfaces_.flags();
  if (flags.notch_menu_bar_owned) {
    surfaces_.notch().hide_notch_panel("dismiss");
  } else {
    flags.notch_dismiss_requested = true;
  }
}

void MenuBarItem::run_action(const MenuBarAction& action) {
  switch (action.kind) {
    case MenuBarAction::Kind::Open:
      show_main_window(application_);
      return;
    case MenuBarAction::Kind::NewQuickNote:
      open_quick_note(application_, true);
      return;
    case MenuBarAction::Kind::Command:
      show_main_window(application_);
      application_.emit_to("main", kMenuBarEvent, {{"command", action.command}});
      return;
    case MenuBarAction::Kind::Quit:
      return;
  }
}

void MenuBarItem::toggle_notch(int x, int y) {
  SurfaceFlags& flags = surfaces_.flags();
  std::optional<NotchMotion> last = surfaces_.notch().last_motion();
  MenuBarPanelState state{surfaces_.notch_visible_now(), flags.notch_menu_bar_owned,
                          last ? last->phase : std::string(), flags.notch_last_close_ms};
  switch (decide_menu_bar_click(state, now_ms())) {
    case MenuBarClick::None:
      return;
    case MenuBarClick::Hide:
      surfaces_.notch().hide_notch_panel("click");
      return;
    case MenuBarClick::Show:
      break;
  }
  std::vector<ScreenInfo> screens = shell::list_screens();
  double px = x;
  double py = y;
  std::optional<std::pair<double, double>> pointer = shell::pointer_position();
  if (x == 0 && y == 0 && pointer) {
    px = pointer->first;
    py = pointer->second;
  }
  Rect item_rect = tray_item_rect(px, py, screens);
  if (pointer) {
    px = pointer->first;
    py = pointer->second;
  }
  std::optional<NotchShowRequest> request =
      menu_bar_panel_layout(item_rect, px, py, screens, shell::main_display_height());
  if (!request) {
    return;
  }
  flags.notch_menu_bar_owned = true;
  surfaces_.show_or_create_notch_panel(*request);
}

void MenuBarItem::set_look(MenuBarMarkLook look) {
  if (item_) {
    item_->set_icon(menu_bar_mark_argb(look));
  }
}

void register_menu_bar_command(CommandTable& table, shell::Application& application,
                               MenuBarItem& item) {
  table.add("menu_bar_set",
            {CommandThread::Main, CommandCaller::AnyWindow,
             [&application, &item](const CommandCall& call) -> CommandAnswer {
               ArgumentReader args("menu_bar_set", call.args);
               bool on = args.boolean("on");
               std::optional<bool> daily = args.optional_boolean("daily");
               std::optional<std::string> tooltip = args.optional_string("tooltip");
               if (args.failed()) {
                 return args.error();
               }
               MenuBarItemState wanted{daily.value_or(false), menu_bar_tooltip(tooltip)};
               application.main_thread_poster().post(
                   [&item, on, wanted](shell::Application&) { item.apply(on, wanted); });
               return nullptr;
             }});
}

}  // namespace pagewell
