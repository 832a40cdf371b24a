#include "menu_service.h"

#include <map>
#include <memory>

#include "core/command_arguments.h"
#include "core/page_menu.h"
#include "shell/window.h"

namespace pagewell {
namespace {

struct PageMenus {
  std::map<std::uint32_t, std::vector<Submenu>> menus;
  std::uint32_t next_id = 1;
  std::optional<std::uint32_t> shown;
};

using Body = std::function<CommandAnswer(const CommandCall&)>;

void add(shell::Application& application, const std::string& command, Body body) {
  application.commands().add("plugin:menu|" + command,
                             {CommandThread::Main, CommandCaller::AnyWindow, std::move(body)});
}

void show(shell::Application& application, const std::vector<Submenu>& menus,
          const shell::MenuHandlers& handlers) {
  if (shell::Window* window = application.find_window("main")) {
    window->set_menu_bar(shell::build_menu_bar(menus, handlers));
  }
}

// A change to one item by id; the menu bar is rebuilt when the menu is the one shown.
Body item_change(shell::Application& application, std::shared_ptr<PageMenus> state,
                 shell::MenuHandlers handlers,
                 std::function<std::optional<CommandError>(ArgumentReader&, MenuEntry&)> change) {
  return [&application, state, handlers, change](const CommandCall& call) -> CommandAnswer {
    ArgumentReader read(call.name, call.args);
    std::uint32_t rid = read.u32("rid");
    std::string id = read.string("id");
    if (read.failed()) {
      return read.error();
    }
    auto menu = state->menus.find(rid);
    if (menu == state->menus.end()) {
      return CommandError{"menu " + std::to_string(rid) + " not found"};
    }
    MenuEntry* entry = find_menu_entry(menu->second, id);
    if (!entry) {
      return CommandError{"menu item " + id + " not found"};
    }
    MenuEntry changed = *entry;
    if (auto error = change(read, changed)) {
      return *error;
    }
    *entry = std::move(changed);
    if (state->shown == rid) {
      show(application, menu->second, handlers);
    }
    return nullptr;
  };
}

}  // namespace

void register_menu_service(shell::Application& application, shell::MenuHandlers handlers) {
  auto state = std::make_shared<PageMenus>();
  add(application, "new", [state](const CommandCall& call) -> CommandAnswer {
    auto parsed = parse_page_menu(call.args.value("items", nlohmann::json()));
    if (auto* error = std::get_if<std::string>(&parsed)) {
      return CommandError{*error};
    }
    std::uint32_t rid = state->next_id++;
    state->menus[rid] = std::move(std::get<std::vector<Submenu>>(parsed));
    return rid;
  });
  add(application, "set_as_app_menu",
      [&application, state, handlers](const CommandCall& call) -> CommandAnswer {
        ArgumentReader read(call.name, call.args);
        std::uint32_t rid = read.u32("rid");
        if (read.failed()) {
          return read.error();
        }
        auto menu = state->menus.find(rid);
        if (menu == state->menus.end()) {
          return CommandError{"menu " + std::to_string(rid) + " not found"};
        }
        state->shown = rid;
        show(application, menu->second, handlers);
        return nullptr;
      });
  add(application, "remove", [state](const CommandCall& call) -> CommandAnswer {
    ArgumentReader read(call.name, call.args);
    std::uint32_t rid = read.u32("rid");
    if (read.failed()) {
      return read.error();
    }
    // A menu bar on screen stays as it is until another is set.
    state->menus.erase(rid);
    if (state->shown == rid) {
      state->shown.reset();
    }
    return nullptr;
  });
  add(application, "set_enabled",
      item_change(application, state, handlers,
                  [](ArgumentReader& read, MenuEntry& entry) -> std::optional<CommandError> {
                    entry.enabled = read.boolean("enabled");
                    return read.failed() ? std::optional(read.error()) : std::nullopt;
                  }));
  add(application, "set_checked",
      item_change(application, state, handlers,
                  [](ArgumentReader& read, MenuEntry& entry) -> std::optional<CommandError> {
                    entry.checked = read.boolean("checked");
                    return read.failed() ? std::optional(read.error()) : std::nullopt;
                  }));
  add(application, "set_text",
      item_change(application, state, handlers,
                  [](ArgumentReader& read, MenuEntry& entry) -> std::optional<CommandError> {
                    entry.title = read.string("text");
                    return read.failed() ? std::optional(read.error()) : std::nullopt;
                  }));
  add(application, "set_accelerator",
      item_change(application, state, handlers,
                  [](ArgumentReader& read, MenuEntry& entry) -> std::optional<CommandError> {
                    entry.accelerator_label =
                        accelerator_label(read.optional_string("accelerator").value_or(""));
                    return read.failed() ? std::optional(read.error()) : std::nullopt;
                  }));
  // These place a submenu in the macOS application menu; the GTK menu bar has no such role.
  for (const char* command : {"set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp"}) {
    add(application, command, [](const CommandCall&) -> CommandAnswer { return nullptr; });
  }
}

}  // namespace pagewell
