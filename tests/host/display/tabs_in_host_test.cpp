// Tabs in the real host with the real web client, signed in to a real server, under a window
// manager. Run by e2e/tests/desktop-host-tabs.test.ts, which starts the server, makes the account,
// passes PAGEWELL_SERVER_URL, PAGEWELL_TEST_EMAIL and PAGEWELL_TEST_PASSWORD and starts the
// window manager; the tests run in order and share the signed-in host.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "host_under_test.h"
#include "page_session.h"
#include "synthetic_input.h"

// Last: the X11 headers behind it define macros such as None that clash with the names above.
#include <gdk/gdkx.h>  // NOLINT(llvm-include-order)

namespace pagewell::testing {
namespace {

constexpr const char* kTabCountScript = "return document.querySelectorAll('[data-tab-id]').length;";
constexpr const char* kActiveTabScript =
    "return document.querySelector('[data-tab-id][data-active]')?.dataset.tabId ?? null;";
constexpr const char* kFirstTabScript =
    "return document.querySelector('[data-tab-id]')?.dataset.tabId ?? null;";
// The strip's own empty area after the tabs and the "New tab" button.
constexpr const char* kStripEmptyArea = "[data-tabstrip-pane] > [data-window-drag]:last-child";

bool window_manager_can_move_windows() {
  return gdk_x11_screen_supports_net_wm_hint(
             gdk_screen_get_default(), gdk_atom_intern_static_string("_NET_WM_MOVERESIZE")) == TRUE;
}

class TabsInHost : public SignedInHostSuite<TabsInHost> {
 protected:
  /// Presses the real button on a page point, drags the real pointer by (dx, dy) and releases;
  /// answers how far the window moved. `pressed` runs while the button is still down.
  static std::pair<int, int> drag_from(const nlohmann::json& point, int dx, int dy,
                                       const std::function<void(int, int)>& pressed) {
    shell::Window& window = host_->main_window();
    auto [x, y] = page_point_on_screen(window, point[0].get<double>(), point[1].get<double>());
    auto before = window_origin(window);
    move_real_pointer(x, y);
    set_real_button(true);
    for (int step = 1; step <= 10; ++step) {
      move_real_pointer(x + dx * step / 10, y + dy * step / 10);
      pump_for(20ms);
    }
    pressed(x + dx, y + dy);
    set_real_button(false);
    pump_for(200ms);
    auto after = window_origin(window);
    return {after.first - before.first, after.second - before.second};
  }
};

TEST_F(TabsInHost, signs_in_and_shows_a_tab_strip) {
  HostUnderTest& host = *host_;
  ASSERT_TRUE(sign_in_on_screen(host, account_));
  ASSERT_TRUE(wait_for(host, "return !!document.querySelector('[data-tab-id]');", 60s))
      << "no tab strip at " << answer_of(host, "return location.href");
}

TEST_F(TabsInHost, control_keys_open_switch_and_close_tabs) {
  HostUnderTest& host = *host_;
  shell::Window& window = host.main_window();
  ASSERT_TRUE(activate_window(window));
  int count = answer_of(host, kTabCountScript).get<int>();

  press_key(window, GDK_KEY_t, Modifiers::Control);
  ASSERT_TRUE(wait_for(
      host,
      "return document.querySelectorAll('[data-tab-id]').length === " + std::to_string(count + 1) +
          " && !!document.querySelector('[data-testid=\"new-tab-view\"]');",
      60s))
      << "Ctrl+T opened no tab; tabs: " << answer_of(host, kTabCountScript);
  nlohmann::json opened = answer_of(host, kActiveTabScript);

  press_key(window, GDK_KEY_Tab, Modifiers::Control);
  ASSERT_TRUE(pump_until([&] { return answer_of(host, kActiveTabScript) != opened; }, 60s))
      << "Ctrl+Tab kept the same tab";
  press_key(window, GDK_KEY_2, Modifiers::Control);
  ASSERT_TRUE(pump_until([&] { return answer_of(host, kActiveTabScript) == opened; }, 60s))
      << "Ctrl+2 did not go to the second tab";
  press_key(window, GDK_KEY_1, Modifiers::Control);
  ASSERT_TRUE(pump_until(
      [&] { return answer_of(host, kActiveTabScript) == answer_of(host, kFirstTabScript); }, 60s))
      << "Ctrl+1 did not go to the first tab";

  press_key(window, GDK_KEY_2, Modifiers::Control);
  press_key(window, GDK_KEY_w, Modifiers::Control);
  EXPECT_TRUE(wait_for(
      host,
      "return document.querySelectorAll('[data-tab-id]').length === " + std::to_string(count) + ";",
      60s))
      << "Ctrl+W did not close the tab; tabs: " << answer_of(host, kTabCountScript);
}

TEST_F(TabsInHost, leaves_no_gap_for_window_buttons_when_the_sidebar_is_hidden) {
  HostUnderTest& host = *host_;
  press_key(host.main_window(), GDK_KEY_backslash, Modifiers::Control);
  constexpr const char* kStripEdges = R"js(
    const strip = document.querySelector('[data-tabstrip-pane]').getBoundingClientRect();
    const tab = document.querySelector('[data-tab-id]').getBoundingClientRect();
    const column = document.querySelector('[data-testid="sidebar-column"]');
    return { hidden: column?.getAttribute('aria-hidden') === 'true', strip: strip.left,
             tab: tab.left };
  )js";
  nlohmann::json edges;
  bool settled = pump_until(
      [&] {
        edges = answer_of(host, kStripEdges);
        return edges.is_object() && edges["hidden"] == true && edges["strip"] == 0;
      },
      60s);
  ASSERT_TRUE(settled) << "the sidebar did not hide, or the strip does not start at the edge: "
                       << edges;
  EXPECT_LT(edges["tab"].get<double>(), 12) << "the first tab leaves a gap: " << edges;
  press_key(host.main_window(), GDK_KEY_backslash, Modifiers::Control);
  EXPECT_TRUE(wait_for(host,
                       "return document.querySelector('[data-testid=\"sidebar-column\"]')"
                       "?.getAttribute('aria-hidden') === 'false';",
                       60s));
}

TEST_F(TabsInHost, a_press_on_the_strips_empty_area_moves_the_window_and_one_on_a_tab_does_not) {
  HostUnderTest& host = *host_;
  ASSERT_TRUE(pump_until(window_manager_can_move_windows, 60s))
      << "no window manager that moves windows is running";
  ASSERT_TRUE(activate_window(host.main_window()));

  nlohmann::json empty = middle_of(host, kStripEmptyArea);
  ASSERT_TRUE(empty.is_array()) << "no empty strip area";
  auto moved = drag_from(empty, 120, 80, [&](int x, int y) {
    // The move starts once the page's call reaches the host; the pointer keeps stirring until
    // the window follows it.
    auto origin = window_origin(host.main_window());
    int stir = 0;
    pump_until(
        [&] {
          move_real_pointer(x + (++stir % 2), y);
          return window_origin(host.main_window()) != origin;
        },
        60s);
  });
  EXPECT_GT(std::abs(moved.first) + std::abs(moved.second), 40)
      << "the window stayed put: moved by " << moved.first << ", " << moved.second;

  nlohmann::json tab = middle_of(host, "[data-tab-id]");
  ASSERT_TRUE(tab.is_array());
  bool tab_dragged = false;
  auto stayed = drag_from(tab, 40, 0, [&](int, int) {
    tab_dragged =
        wait_for(host, "return !!document.querySelector('[data-testid=\"tab-drag-label\"]');", 60s);
    pump_for(300ms);
  });
  // After the window's move the page must see this press as a press of its own (pointerdown),
  // not as a second button of the press the window manager took.
  EXPECT_TRUE(tab_dragged) << "the press on the tab did not start a tab drag in the page";
  EXPECT_EQ(stayed, std::make_pair(0, 0)) << "a press on a tab moved the window";
}

}  // namespace
}  // namespace pagewell::testing
