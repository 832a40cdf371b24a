#include "core/notch/menu_bar_rules.h"

#include <gtest/gtest.h>

#include "core/notch/menu_bar_mark.h"

namespace pagewell {
namespace {

TEST(MenuBarItem, TheTooltipFallsBackToTheProductNameOnlyWhenBlank) {
  EXPECT_EQ(menu_bar_tooltip(std::nullopt), "Pagewell");
  EXPECT_EQ(menu_bar_tooltip(" \t\n"), "Pagewell");
  EXPECT_EQ(menu_bar_tooltip("\u00a0\u3000"), "Pagewell") << "Unicode white space";
  EXPECT_EQ(menu_bar_tooltip("  Inbox: 3"), "  Inbox: 3") << "leading spaces are kept";
}

TEST(MenuBarItem, OnlyWhatChangedIsRebuilt) {
  using Kind = MenuBarApply::Kind;
  const MenuBarItemState plain{false, "Pagewell"};
  struct Case {
    const char* name;
    std::optional<MenuBarItemState> remembered;
    bool exists;
    bool on;
    MenuBarItemState wanted;
    MenuBarApply expected;
  };
  const Case cases[] = {
      {"off without an item", std::nullopt, false, false, plain, {Kind::Nothing}},
      {"off with an item", plain, true, false, plain, {Kind::Remove}},
      {"first on", std::nullopt, false, true, plain, {Kind::Build, true, true}},
      {"the same again", plain, true, true, plain, {Kind::Nothing}},
      {"the tray lost it", plain, false, true, plain, {Kind::Build, true, true}},
      {"tooltip only", plain, true, true, {false, "x"}, {Kind::Update, false, true}},
      {"daily only", plain, true, true, {true, "Pagewell"}, {Kind::Update, true, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decide_menu_bar_apply(c.remembered, c.exists, c.on, c.wanted), c.expected) << c.name;
  }
}

TEST(MenuBarItem, TheMenuShowsTodaysNoteOnlyWhenDailyAndMapsEachChoice) {
  std::vector<MenuBarEntry> daily = menu_bar_menu(true);
  ASSERT_EQ(daily.size(), 7u);
  EXPECT_EQ(daily[2], (MenuBarEntry{"mb-today", "Open Today\u2019s Note"}));
  EXPECT_EQ(daily[3], MenuBarEntry{}) << "a separator";
  EXPECT_EQ(daily[4], (MenuBarEntry{"mb-settings", "Settings\u2026"}));
  EXPECT_EQ(daily.back(), (MenuBarEntry{"mb-quit", "Quit Pagewell"}));
  EXPECT_EQ(menu_bar_menu(false).size(), 6u);

  using Kind = MenuBarAction::Kind;
  EXPECT_EQ(menu_bar_action("mb-today"), (MenuBarAction{Kind::Command, "app.dailyNote"}));
  EXPECT_EQ(menu_bar_action("mb-settings"), (MenuBarAction{Kind::Command, "app.settings"}));
  EXPECT_EQ(menu_bar_action("mb-new"), (MenuBarAction{Kind::NewQuickNote, {}}));
  EXPECT_EQ(menu_bar_action("mb-quit"), (MenuBarAction{Kind::Quit, {}}));
  EXPECT_EQ(menu_bar_action("other"), std::nullopt);
}

TEST(MenuBarClick, ASecondClickClosesAndOneRightAfterAClosingDoesNothing) {
  const MenuBarPanelState open{true, true, "open", 0};
  EXPECT_EQ(decide_menu_bar_click(open, 5000), MenuBarClick::Hide);
  EXPECT_EQ(decide_menu_bar_click({true, true, "close", 4700}, 5000), MenuBarClick::None)
      << "still closing";
  EXPECT_EQ(decide_menu_bar_click({false, false, "close", 4601}, 5000), MenuBarClick::None);
  EXPECT_EQ(decide_menu_bar_click({false, false, "close", 4600}, 5000), MenuBarClick::Show);
  EXPECT_EQ(decide_menu_bar_click({false, false, "close", 6000}, 5000), MenuBarClick::None)
      << "a clock that went back";
  EXPECT_EQ(decide_menu_bar_click({true, false, "open", 0}, 5000), MenuBarClick::Show)
      << "a panel the pointer opened is taken over";
}

TEST(MenuBarClick, ThePanelHangsUnderTheItemWithinItsScreen) {
  const std::vector<ScreenInfo> wide{{{0, 0, 1440, 900}, std::nullopt, 24}};
  const Rect item{700, 0, 24, 24};
  struct Case {
    const char* name;
    std::vector<ScreenInfo> screens;
    Rect item;
    double px;
    double py;
    Rect panel_in_screen;  // x, top, width, height of the panel itself
  };
  const Case cases[] = {
      {"wide screen", wide, item, 710, 10, {532, 28, 360, 420}},
      {"300 wide",
       {{{0, 0, 300, 900}, std::nullopt, 24}},
       {100, 0, 24, 24},
       110,
       10,
       {8, 28, 284, 420}},
      {"narrower than the margins",
       {{{0, 0, 10, 900}, std::nullopt, 24}},
       {0, 0, 10, 24},
       5,
       5,
       {8, 28, 0, 420}},
      {"item at the right edge", wide, {1410, 0, 24, 24}, 1420, 10, {1072, 28, 360, 420}},
      {"short screen", {{{0, 0, 1440, 160}, std::nullopt, 24}}, item, 710, 10, {532, 28, 360, 120}},
      {"pointer away from the item", wide, item, 300, 500, {120, 28, 360, 420}},
      {"second screen",
       {wide[0], {{1440, 0, 1440, 900}, std::nullopt, 0}},
       {2000, 0, 24, 24},
       2010,
       10,
       {1832, 28, 360, 420}},
  };
  for (const Case& c : cases) {
    std::optional<NotchShowRequest> request =
        menu_bar_panel_layout(c.item, c.px, c.py, c.screens, 900);
    ASSERT_TRUE(request) << c.name;
    const Rect& f = request->frame;
    Rect panel{f.x + 4, 900 - f.y - f.h, f.w - 8, f.h - 12};
    EXPECT_EQ(panel, c.panel_in_screen) << c.name;
    EXPECT_TRUE(request->geometry.menu_bar) << c.name;
  }
  EXPECT_EQ(menu_bar_panel_layout(item, 0, 0, {}, 900), std::nullopt);
}

TEST(MenuBarClick, TheTabStaysUnderAnItemAtTheEdge) {
  const std::vector<ScreenInfo> wide{{{0, 0, 1440, 900}, std::nullopt, 24}};
  NotchShowRequest request = *menu_bar_panel_layout({1410, 0, 24, 24}, 1420, 10, wide, 900);
  EXPECT_EQ(request.geometry.zone, (Rect{1408 - 1068, 0, 24, 0}))
      << "as far right as the panel allows";
  EXPECT_EQ(request.geometry.ear_left, (Rect{4, 0, 180, 30}));
  EXPECT_EQ(request.geometry.ear_right, (Rect{184, 0, 180, 30}));
  EXPECT_EQ(tray_item_rect(1420, 890, wide), (Rect{1408, 0, 24, 24}))
      << "a tray at the bottom still opens the panel at the top";
}

TEST(MenuBarMark, TheMarkIs32By36AndDimsWhileSaving) {
  std::vector<std::uint8_t> normal = menu_bar_mark_argb(MenuBarMarkLook::Normal);
  std::vector<std::uint8_t> dimmed = menu_bar_mark_argb(MenuBarMarkLook::Dimmed);
  ASSERT_EQ(normal.size(), 32u * 36u * 4u);
  std::size_t centre = (18 * 32 + 16) * 4;
  EXPECT_EQ(normal[centre], 255) << "the page is solid";
  EXPECT_LT(dimmed[centre], 128);
  EXPECT_EQ(normal[0], 0) << "a transparent corner";
  EXPECT_NE(menu_bar_mark_argb(MenuBarMarkLook::Check), menu_bar_mark_argb(MenuBarMarkLook::Cross));
}

}  // namespace
}  // namespace pagewell
