#include "core/page_menu.h"

#include <gtest/gtest.h>

#include <utility>

namespace pagewell {
namespace {

using nlohmann::json;

TEST(PageMenu, reads_submenus_items_checks_predefined_items_and_separators) {
  auto parsed = parse_page_menu(json::parse(R"([
    {"type": "submenu", "text": "Pagewell", "items": [
      {"type": "predefined", "item": "About", "text": "About Pagewell"},
      {"type": "separator"},
      {"type": "predefined", "item": "Quit"}
    ]},
    {"type": "submenu", "text": "View", "items": [
      {"type": "item", "id": "cmd:app.toggleSidebar", "text": "Toggle Sidebar",
       "accelerator": "CmdOrCtrl+Shift+Backslash", "enabled": false},
      {"type": "submenu", "text": "Appearance", "items": [
        {"type": "check", "id": "cmd:app.theme.dark", "text": "Dark", "checked": true}
      ]}
    ]}
  ])"));
  ASSERT_TRUE(std::holds_alternative<std::vector<Submenu>>(parsed))
      << std::get<std::string>(parsed);
  auto menus = std::get<std::vector<Submenu>>(parsed);
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0].entries[0].action, MenuAction::About);
  EXPECT_TRUE(menus[0].entries[1].is_separator());
  EXPECT_EQ(menus[0].entries[2].title, "Quit Pagewell");
  EXPECT_EQ(menus[0].entries[2].accelerator_label, "Ctrl+Q");

  MenuEntry* sidebar = find_menu_entry(menus, "cmd:app.toggleSidebar");
  ASSERT_NE(sidebar, nullptr);
  EXPECT_FALSE(sidebar->enabled);
  EXPECT_EQ(sidebar->accelerator_label, "Ctrl+Shift+Backslash");
  MenuEntry* dark = find_menu_entry(menus, "cmd:app.theme.dark");
  ASSERT_NE(dark, nullptr);
  EXPECT_TRUE(dark->checkable && dark->checked);
  EXPECT_EQ(find_menu_entry(menus, "cmd:missing"), nullptr);
}

TEST(PageMenu, refuses_what_it_cannot_show_with_a_reason) {
  struct Row {
    const char* items;
    const char* error;
  };
  const Row rows[] = {
      {R"({"type": "submenu"})", "menu items must be a list"},
      {R"([{"type": "item", "id": "a", "text": "A"}])", "the menu bar holds only submenus"},
      {R"([{"type": "submenu", "text": "F", "items": [{"type": "item", "text": "A"}]}])",
       "a menu item needs an id"},
      {R"([{"type": "submenu", "text": "F", "items": [{"type": "predefined", "item": "Print"}]}])",
       "unknown predefined menu item Print"},
      {R"([{"type": "submenu", "text": "F", "items": [{"type": "radio", "id": "a", "text": "A"}]}])",
       "unknown menu item type radio"},
  };
  for (const Row& row : rows) {
    auto parsed = parse_page_menu(json::parse(row.items));
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << row.items;
    EXPECT_EQ(std::get<std::string>(parsed), row.error);
  }
}

TEST(PageMenu, shows_accelerators_with_this_platforms_modifier_names) {
  EXPECT_EQ(accelerator_label("Shift+CmdOrCtrl+W"), "Shift+Ctrl+W");
  EXPECT_EQ(accelerator_label("Alt+Comma"), "Alt+Comma");
  EXPECT_EQ(accelerator_label("CmdOrCtrl++"), "Ctrl++");
  EXPECT_EQ(accelerator_label("Hyper+K"), "");
  EXPECT_EQ(accelerator_label(""), "");
}

TEST(PageMenu, spells_shown_accelerators_in_the_toolkits_syntax_or_not_at_all) {
  const std::pair<const char*, const char*> rows[] = {
      {"Shift+Ctrl+W", "<Shift><Control>w"},
      {"Ctrl+N", "<Control>n"},
      {"Ctrl+Shift+Backslash", "<Control><Shift>backslash"},
      {"Ctrl+BracketLeft", "<Control>bracketleft"},
      {"Alt+Quote", "<Alt>apostrophe"},
      {"Ctrl+Backquote", "<Control>grave"},
      {"Ctrl+1", "<Control>1"},
      {"Shift+ArrowUp", "<Shift>Up"},
      {"Ctrl+Enter", "<Control>Return"},
      {"F11", "F11"},
      {"Ctrl++", "<Control>plus"},
      {"Ctrl+Hyper", ""},
      {"Ctrl+Fn", ""},
      {"Meta+N", ""},
      {"", ""},
  };
  for (auto [label, expected] : rows) {
    EXPECT_EQ(toolkit_accelerator(label), expected) << label;
  }
}

}  // namespace
}  // namespace pagewell
