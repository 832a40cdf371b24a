#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/app_menu.h"

namespace pagewell {

/// The host event that tells window "main" the id of the page menu item just chosen.
inline constexpr std::string_view kMenuClickEvent = "menu://click";

/// Reads the menu bar a page describes: an array of submenus {type "submenu", text, items},
/// whose items are {type "item" | "check", id, text, accelerator?, enabled?, checked?},
/// {type "separator"}, {type "predefined", item, text?} or nested submenus. The error text
/// when it does not read.
std::variant<std::vector<Submenu>, std::string> parse_page_menu(const nlohmann::json& items);

/// The entry with this page id at any depth; nullptr when there is none.
MenuEntry* find_menu_entry(std::vector<Submenu>& menus, std::string_view id);

/// A page accelerator such as "Shift+CmdOrCtrl+W" as this platform shows it ("Shift+Ctrl+W");
/// empty when it names an unknown modifier.
std::string accelerator_label(std::string_view accelerator);

/// A shown accelerator ("Shift+Ctrl+Comma") in the toolkit's accelerator syntax
/// ("<Shift><Control>comma"); empty when its key has no name there.
std::string toolkit_accelerator(std::string_view label);

}  // namespace pagewell
